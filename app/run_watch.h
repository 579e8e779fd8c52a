// What a phone's page does for its player follows the run (tools/web/app.js): the screen kept
// awake while a run is live, a short vibration on the loss of a life and as Fever starts, the
// browser asked to keep its storage once a run has been played to its end. The browser host
// (app/web_host.cpp) reads the play scene's own fields once a frame and hears from this what
// changed.
#pragma once

namespace sky {

class Engine;

// The run as the loaded scene has it. Outside the play scene and the hidden stage there is no run.
struct RunFacts {
    int scene = -1;
    bool running = false;  // a run is live: not paused, not lost, not cleared
    bool ended = false;    // lost or cleared
    bool fever = false;
    float life = -1;       // -1: no run
};
RunFacts ReadRunFacts(Engine& engine);

// What changed since the frame before.
struct RunNews {
    bool runningChanged = false;  // `running` is the new state
    bool running = false;
    bool finished = false;  // the run has just ended
    bool hit = false;       // a life was lost in a live run (the last one too): vibrate
    bool fever = false;     // Fever has just started: vibrate
};

class RunWatch {
public:
    // `vibrate`: the device vibrates and the player has not turned it off.
    RunNews See(const RunFacts& now, bool vibrate);

private:
    RunFacts last_;
};

}  // namespace sky
