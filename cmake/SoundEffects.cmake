# The sound effects (OK, Cancel, Error) are made at build time from FFmpeg's synthetic sources
# (never committed), into the demo media's folder, where the game finds both. The game and the
# tests depend on the target `sound_effects`.
set(KORVANE_SOUND_EFFECT_FILES
  ${KORVANE_DEMO_MEDIA_DIR}/OK.wav
  ${KORVANE_DEMO_MEDIA_DIR}/Cancel.wav
  ${KORVANE_DEMO_MEDIA_DIR}/Error.wav)
add_custom_command(
  OUTPUT ${KORVANE_SOUND_EFFECT_FILES}
  COMMAND ${CMAKE_COMMAND} -E env FFMPEG=${KORVANE_FFMPEG_EXECUTABLE}
          ${PROJECT_SOURCE_DIR}/scripts/make-sound-effects ${KORVANE_DEMO_MEDIA_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-sound-effects
  COMMENT "Making the sound effects"
  VERBATIM)
add_custom_target(sound_effects ALL DEPENDS ${KORVANE_SOUND_EFFECT_FILES})
