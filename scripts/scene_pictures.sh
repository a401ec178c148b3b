#!/bin/sh
# Draws the shipped scenes as the window "Proceso" shows them and writes one
# PNG each into docs/scenes/, the pictures the README links. Run from the
# source folder after a build (BUILD names the build folder, build by default).
set -e
build=${BUILD:-build}
mkdir -p docs/scenes
ORVEX_SCENE_PICTURES="$(pwd)/docs/scenes" QT_QPA_PLATFORM=offscreen \
  "$build/orvex_gui_tests" SceneWindowTest picturesForTheReadme
