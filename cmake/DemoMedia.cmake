# The bundled demo videos are made at build time from FFmpeg's synthetic sources (never committed)
# into <build>/media/. The game and the tests depend on the target `demo_media`.
find_program(KORVANE_FFMPEG_EXECUTABLE ffmpeg REQUIRED)
set(KORVANE_DEMO_MEDIA_DIR ${PROJECT_BINARY_DIR}/media)
set(KORVANE_DEMO_MEDIA_FILES
  ${KORVANE_DEMO_MEDIA_DIR}/demo-videos.json
  ${KORVANE_DEMO_MEDIA_DIR}/korvDemo001.mp4
  ${KORVANE_DEMO_MEDIA_DIR}/korvDemo001.onsets.txt
  ${KORVANE_DEMO_MEDIA_DIR}/korvDemo002.mp4
  ${KORVANE_DEMO_MEDIA_DIR}/korvDemo002.onsets.txt)
add_custom_command(
  OUTPUT ${KORVANE_DEMO_MEDIA_FILES}
  COMMAND ${CMAKE_COMMAND} -E env FFMPEG=${KORVANE_FFMPEG_EXECUTABLE}
          ${PROJECT_SOURCE_DIR}/scripts/make-demo-media ${KORVANE_DEMO_MEDIA_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/scripts/make-demo-media
  COMMENT "Making the demo videos"
  VERBATIM)
add_custom_target(demo_media ALL DEPENDS ${KORVANE_DEMO_MEDIA_FILES})
