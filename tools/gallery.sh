#!/usr/bin/env bash
# Takes the gallery: one screenshot of every scene and state of the game, by the headless
# runner's `shot` lines, shrunk to 350 x 640 into docs/gallery/, and writes docs/gallery.md (and
# README's picture, docs/screenshot.png).
#
#   tools/gallery.sh [path/to/skyhen] [path/to/build-web]
#                     (defaults: build/skyhen and build-web, as tools/setup.sh builds them)
#
# Every picture comes from a fresh data folder and seed 1, so a second run takes the same
# pictures unless the game changed. The phone's pictures (upright, and held sideways) come from
# the browser test played in headless Chromium, when a browser build is there; without one the
# pictures already in docs/gallery/ stay. Needs rsvg-convert (librsvg2-bin, which the set-up
# installs).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
skyhen="${1:-$root/build/skyhen}"
web="${2:-$root/build-web}"
out="$root/docs/gallery"
page="$root/docs/gallery.md"

if [[ ! -x "$skyhen" ]]; then
  echo "gallery: no game at $skyhen (build it with tools/setup.sh, or give its path)" >&2
  exit 1
fi
if ! command -v rsvg-convert >/dev/null; then
  echo "gallery: rsvg-convert is missing (apt-get install librsvg2-bin)" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
captions=()

# shrink PICTURE OUT WIDTH HEIGHT: scaled with proper filtering (rsvg-convert).
shrink() {
  # librsvg reads pictures only beside the SVG that names them: the SVG goes next to the picture.
  local from="$1" to="$2" w="$3" h="$4" dir svg
  dir="$(dirname "$from")"
  svg="shrink-$(basename "$to" .png).svg"
  printf '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="%s" height="%s" viewBox="0 0 %s %s"><image width="%s" height="%s" xlink:href="%s"/></svg>\n' \
    "$w" "$h" "$w" "$h" "$w" "$h" "$(basename "$from")" >"$dir/$svg"
  (cd "$dir" && rsvg-convert "$svg" -o "$to")
}

# shoot NAME SCENE "FLAGS" "CAPTION" SCRIPT-LINE...
# The script's "@SHOT@" is the picture's file; the run ends one frame after the last line.
shoot() {
  local name="$1" scene="$2" flags="$3" caption="$4"
  shift 4
  local script="$work/$name.txt" shot="$work/$name.png" last=0 line
  : >"$script"
  for line in "$@"; do
    echo "${line//@SHOT@/$shot}" >>"$script"
    last="${line%% *}"
  done
  echo "$((last + 1)) quit" >>"$script"
  # shellcheck disable=SC2086  # the flags are words
  if ! "$skyhen" --headless --seed 1 --data-dir "$work/data-$name" --scene "$scene" $flags \
      --script "$script" >"$work/$name.log" 2>&1; then
    echo "gallery: $name: the game failed:" >&2
    cat "$work/$name.log" >&2
    exit 1
  fi
  shrink "$shot" "$out/$name.png" 350 640  # half size
  captions+=("$name|$caption")
  echo "gallery: $name"
}

skip_tutorial="1 set Game Manager/GameManeger.TutorialTime 1"
# Progress for the awards and the service's screen: a few unlocked, a few part of the way.
progress=("5 set Achievement System/AchievementSystem2.PlayerJumpCount 1200"
          "5 set Achievement System/AchievementSystem2.SPItemCount 60"
          "5 set Achievement System/AchievementSystem2.GoldenEggCount 40"
          "5 set Achievement System/AchievementSystem2.HiddenStageCount 1")
title="10 call Main Camera/MainMenuCam.Skip"

shoot opening 0 "" "The opening: the second of its four pictures, a meteor going over and its caption typed out." \
  "240 shot @SHOT@"
shoot menu 1 "" "The menu, the difficulty chosen next." \
  "$title" "40 call Canvas/MainMenu.StartGame" "70 shot @SHOT@"
shoot tutorial 1 "" "A tutorial card acting its lesson out (the first: a tap climbs); the next button inside the card." \
  "$title" "40 call Canvas/MainMenu.StartGame" "50 call Canvas/MainMenu.TutorialButton1" "130 shot @SHOT@"
shoot credits 1 "" "The credits over the dimmed menu." \
  "$title" "40 call Canvas/MainMenu.EnterCredits" "70 shot @SHOT@"
shoot awards 1 "" "The awards panel: badges, progress gauges; it scrolls by wheel, drag and its buttons." \
  "${progress[@]}" "$title" "40 call Canvas/MainMenu.StartGame" "50 call Canvas/MainMenu.EnterAchieve" "80 shot @SHOT@"
shoot service 1 "" "The games service's awards screen: names and what the service was told." \
  "${progress[@]}" "$title" "60 call Canvas/MainMenu.ShowGooglePlayAchievements" "80 shot @SHOT@"
shoot options 1 "" "The options panel: volumes, sound, full screen, reduced motion, the hold-free hover and the 75 % game speed." \
  "$title" "40 call Options/OptionsPanel.Open" "70 shot @SHOT@"
shoot first_run 2 "" "A first run: the tutorial's first card over the start cloud (tap to climb, then hold to hover)." \
  "90 shot @SHOT@"
shoot low_stamina 2 "" "Hovering from GO: the start cloud carries the chicken, and the SP bar, low, pulses (with a soft cue)." \
  "$skip_tutorial" "190 press Canvas/Jump Button" "381 shot @SHOT@"
shoot easy 2 "--autoplay" "The Easy stage (the computer playing)." \
  "$skip_tutorial" "600 shot @SHOT@"
shoot gate 2 "--autoplay" "The Normal gate: the skyline fades out to the sky and comes back as the dusk set." \
  "$skip_tutorial" "300 set Normal Gate/Transform.position [-16, 0, 0]" "452 shot @SHOT@"
shoot normal 2 "--autoplay" "The Normal stage: the dusk city after the Normal gate." \
  "$skip_tutorial" "300 set Normal Gate/Transform.position [-16, 0, 0]" "700 shot @SHOT@"
# The track moved on to the switch of the Normal stage's meteor rain, after the gate.
shoot meteor_rain 2 "--autoplay" "The Normal stage's meteor rain over the dusk city (README's picture)." \
  "$skip_tutorial" "300 set Normal Gate/Transform.position [-16, 0, 0]" "600 set Stage Track/Transform.position [-420, 0, 0]" \
  "880 shot @SHOT@"
cp "$out/meteor_rain.png" "$root/docs/screenshot.png"
shoot hard 2 "--autoplay" "The Hard stage: the night city after the Hard gate." \
  "$skip_tutorial" "300 set Normal Gate/Transform.position [-16, 0, 0]" \
  "701 set Hard Gate/Transform.position [-16, 0, 0]" "1100 shot @SHOT@"
shoot fever 2 "--autoplay" "Fever: the golden chicken and the world at three times the speed." \
  "$skip_tutorial" "300 key O" "302 key F" "420 shot @SHOT@"
# The chicken rests on the start cloud at y -1.2; the section's first crate (0, 8.5) is put on it.
shoot hit 2 "" "A hit: the crate's burst, the dizzy chicken, a life gone." \
  "$skip_tutorial" "480 set Easy Section A/Transform.position [-21, -9.2, 0]" "483 shot @SHOT@"
shoot fall 2 "" "A loss by falling: one tap, then left alone, the chicken drops from its start cloud past the street." \
  "$skip_tutorial" "200 press Canvas/Jump Button" "202 release Canvas/Jump Button" "464 shot @SHOT@"
shoot game_over 2 "" "The game-over screen over the city, with the NEW BEST moment of a first run." \
  "$skip_tutorial" "200 press Canvas/Jump Button" "202 release Canvas/Jump Button" "900 shot @SHOT@"
shoot assist 2 "" "The 75 % game speed on: SPEED 75% on the HUD (the run goes on no board)." \
  "1 call Options/OptionsPanel.ToggleSpeed" "$skip_tutorial" "300 shot @SHOT@"
shoot stage_clear 2 "" "The stage-clear screen (the stage end moved up to the start)." \
  "$skip_tutorial" "240 set Stage Clear/Transform.position [-19, 0, 0]" "720 shot @SHOT@"
shoot hidden 3 "--autoplay" "The hidden stage under its own night city." \
  "$skip_tutorial" "700 shot @SHOT@"
shoot ending 4 "" "The ending: the credits roll as credits, between the back button and the nest." \
  "1650 shot @SHOT@"

# The phone: the browser test plays the browser build as a phone would and keeps its pictures.
if [[ -f "$web/skyhen.html" ]] && python3 "$root/tests/web/browser_test.py" "$web" --keep "$work/phone" \
    >"$work/phone.log" 2>&1; then
  shrink "$work/phone/2-run.png" "$out/phone_portrait.png" 288 640
  shrink "$work/phone/3b-landscape.png" "$out/phone_landscape.png" 350 158
  echo "gallery: phone_portrait, phone_landscape"
elif [[ -f "$out/phone_portrait.png" && -f "$out/phone_landscape.png" ]]; then
  echo "gallery: no browser build at $web (or its test failed): the phone's pictures are kept as they were" >&2
else
  echo "gallery: no browser build at $web (or its test failed), and no phone pictures yet" >&2
fi
if [[ -f "$out/phone_portrait.png" && -f "$out/phone_landscape.png" ]]; then
  captions+=("phone_portrait|On a phone (412 x 915 CSS px, upright), in its browser: a run."
             "phone_landscape|The same phone held sideways: it asks to be turned, and the run waits paused.")
fi

{
  echo "# Skyhen gallery"
  echo
  echo "Every scene and state of the game as the headless runner draws it (half size), and the"
  echo "browser version on a phone as headless Chromium shows it, taken by \`tools/gallery.sh\`; run it"
  echo "again after a change to the look (it rewrites this page and \`docs/gallery/\`)."
  echo
  echo "| | | |"
  echo "|---|---|---|"
  row=""
  n=0
  for entry in "${captions[@]}"; do
    name="${entry%%|*}"
    text="${entry#*|}"
    row+="| ![$name](gallery/$name.png)<br>**$name**: $text "
    n=$((n + 1))
    if ((n % 3 == 0)); then
      echo "$row|"
      row=""
    fi
  done
  if [[ -n "$row" ]]; then
    while ((n % 3 != 0)); do
      row+="| "
      n=$((n + 1))
    done
    echo "$row|"
  fi
} >"$page"
echo "gallery: wrote $page and ${#captions[@]} pictures in $out"
