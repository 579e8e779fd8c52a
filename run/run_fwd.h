// The run's components that nearly every mover, spawner and scroller holds references to,
// declared for the headers that only name them.
#pragma once

namespace game {

class Player;
class Countdown;
class PauseSystem;
class GameManeger;

}  // namespace game
