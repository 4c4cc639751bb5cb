#pragma once
// Full-screen movies through GStreamer: playbin decodes any file the
// installed plug-ins play into an appsink that keeps BGRx pictures, on
// GStreamer's own threads. The frame thread only takes the newest picture
// and copies it into a surface.
#include <memory>

#include "engine/video_decoder.h"

namespace corvane {

inline constexpr const char* kGstreamerVideoDecoderName = "gstreamer";

// Null when GStreamer cannot start or lacks playbin and appsink.
std::unique_ptr<IVideoDecoder> CreateGstreamerVideoDecoder(const CVideoDecoderSettings& settings);

void RegisterGstreamerVideoDecoder(CVideoDecoderRegistry& registry);

}  // namespace corvane
