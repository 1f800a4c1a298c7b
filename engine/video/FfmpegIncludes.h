#pragma once
// The FFmpeg headers the video decoder uses, in C linkage. The engine target defines
// __STDC_CONSTANT_MACROS, which libavutil's headers need under C++.
#include <cstdint>
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
