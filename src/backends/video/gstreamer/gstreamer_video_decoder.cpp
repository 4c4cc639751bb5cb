#include "backends/video/gstreamer/gstreamer_video_decoder.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cstring>
#include <mutex>

#include "backends/video/gstreamer/gst_handles.h"
#include "graphics/pixel_format.h"

namespace corvane {
namespace {

// playbin's GstPlayFlags, which its headers do not export.
constexpr gint kPlayFlagAudio = 1 << 1;
constexpr gint kPlayFlagText = 1 << 2;

// How long a headless run waits for the decoder to produce the next
// picture, in slices between which the bus is read for errors. A decoder
// that produces nothing for this long is taken as stuck: the movie ends.
constexpr GstClockTime kPullSlice = 20 * GST_MSECOND;
constexpr int kPullSlices = 500;

// GStreamer starts once a process and stays up until it ends.
bool GstreamerReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    GError* raw = nullptr;
    ready = gst_init_check(nullptr, nullptr, &raw) != FALSE;
    gst::ErrorPtr error(raw);
    if (!ready) return;
    gst::ElementPtr playbin(gst_element_factory_make("playbin", nullptr));
    gst::ElementPtr appsink(gst_element_factory_make("appsink", nullptr));
    ready = playbin && appsink;
  });
  return ready;
}

GstElement* Owned(GstElement* element) {
  // Sinks the floating reference, so the handle owns a plain one whether or
  // not a bin takes the element later.
  return element ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr;
}

class CGstreamerVideoDecoder : public IVideoDecoder {
 public:
  explicit CGstreamerVideoDecoder(const CVideoDecoderSettings& settings)
      : followClock(settings.followEngineClock) {}
  ~CGstreamerVideoDecoder() override { Stop(); }

  bool Open(const std::string& nativePath) override {
    Stop();
    finished = false;
    if (!GstreamerReady() || nativePath.find('\0') != std::string::npos) return Fail();
    GError* raw = nullptr;
    gst::StringPtr uri(gst_filename_to_uri(nativePath.c_str(), &raw));
    gst::ErrorPtr error(raw);
    if (!uri) return Fail();
    pipeline.reset(Owned(gst_element_factory_make("playbin", nullptr)));
    sink.reset(Owned(gst_element_factory_make("appsink", nullptr)));
    if (!pipeline || !sink) return Fail();
    gst::CapsPtr caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr));
    // Following the engine clock, the sink hands out every picture as soon
    // as it is decoded and the decoder waits while a few are queued; in real
    // time the sink shows each at its time and drops what comes late.
    g_object_set(sink.get(), "caps", caps.get(), "sync", followClock ? FALSE : TRUE, "max-buffers",
                 followClock ? 4u : 2u, "drop", followClock ? FALSE : TRUE, "emit-signals", FALSE,
                 "enable-last-sample", FALSE, nullptr);
    gint flags = 0;
    g_object_get(pipeline.get(), "flags", &flags, nullptr);
    flags &= ~kPlayFlagText;
    // A headless run has no device to play the sound on, and the sound
    // would race the engine clock: the movie plays silent there. So does a
    // machine without a sound device, rather than failing as a whole.
    gst::ElementPtr speaker;
    if (!followClock) speaker.reset(Owned(gst_element_factory_make("autoaudiosink", nullptr)));
    if (speaker && gst_element_set_state(speaker.get(), GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) speaker.reset();
    if (speaker) gst_element_set_state(speaker.get(), GST_STATE_NULL);
    if (!speaker) flags &= ~kPlayFlagAudio;
    g_object_set(pipeline.get(), "uri", uri.get(), "video-sink", sink.get(), "flags", flags, nullptr);
    if (speaker) g_object_set(pipeline.get(), "audio-sink", speaker.get(), nullptr);
    bus.reset(gst_element_get_bus(pipeline.get()));
    if (!bus || gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return Fail();
    return false;
  }

  void Advance(uint64_t elapsedMs) override {
    if (!pipeline || finished) return;
    if (!followClock) {
      if (ReadBus(false)) finished = true;
      while (GstSample* sample = gst_app_sink_try_pull_sample(AppSink(), 0)) Keep(gst::SamplePtr(sample));
      return;
    }
    const GstClockTime now = static_cast<GstClockTime>(elapsedMs) * GST_MSECOND;
    for (;;) {
      if (!pending) {
        if (streamDone) break;
        pending = PullNext();
        if (!pending) {
          streamDone = true;
          break;
        }
      }
      GstClockTime start = 0;
      GstClockTime duration = 0;
      Times(pending.get(), start, duration);
      if (start > now) break;
      end = start + duration;
      Keep(std::move(pending));
    }
    if (streamDone && now >= end) finished = true;
  }

  bool TakeFrame(ISurface& target) override {
    if (!newest || taken) return false;
    taken = true;
    GstCaps* caps = gst_sample_get_caps(newest.get());
    GstBuffer* buffer = gst_sample_get_buffer(newest.get());
    GstVideoInfo info;
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps)) return false;
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) return false;
    bool copied = CopyFrame(frame, target);
    gst_video_frame_unmap(&frame);
    return copied;
  }

  bool IsFinished() override { return finished; }

  void Stop() override {
    newest.reset();
    pending.reset();
    // Joins GStreamer's threads before the elements go.
    if (pipeline) gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    bus.reset();
    sink.reset();
    pipeline.reset();
    taken = true;
    streamDone = false;
    firstStart = GST_CLOCK_TIME_NONE;
    end = 0;
  }

 private:
  GstAppSink* AppSink() const { return GST_APP_SINK(sink.get()); }

  bool Fail() {
    Stop();
    finished = true;
    return true;
  }

  void Keep(gst::SamplePtr sample) {
    newest = std::move(sample);
    taken = false;
  }

  // True after an error, or (unless onlyErrors) the end of the stream.
  bool ReadBus(bool onlyErrors) {
    const GstMessageType types =
        onlyErrors ? GST_MESSAGE_ERROR : static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_EOS);
    bool over = false;
    while (GstMessage* raw = gst_bus_pop_filtered(bus.get(), types)) {
      gst::MessagePtr message(raw);
      over = true;
    }
    return over;
  }

  // The next decoded picture, waiting for it; null at the end of the stream,
  // after an error, or when the decoder is stuck.
  gst::SamplePtr PullNext() {
    for (int slice = 0; slice < kPullSlices; ++slice) {
      // Samples still queued come before the end of the stream the bus
      // may already report; only errors cut them short.
      if (ReadBus(true)) return nullptr;
      if (GstSample* sample = gst_app_sink_try_pull_sample(AppSink(), kPullSlice)) return gst::SamplePtr(sample);
      if (gst_app_sink_is_eos(AppSink())) return nullptr;
    }
    return nullptr;
  }

  // The picture's time from the movie's first picture, and its length.
  void Times(GstSample* sample, GstClockTime& start, GstClockTime& duration) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstClockTime pts = buffer ? GST_BUFFER_PTS(buffer) : GST_CLOCK_TIME_NONE;
    duration = buffer && GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0;
    if (!GST_CLOCK_TIME_IS_VALID(pts)) pts = firstStart == GST_CLOCK_TIME_NONE ? 0 : firstStart + end;
    if (firstStart == GST_CLOCK_TIME_NONE) firstStart = pts;
    start = pts >= firstStart ? pts - firstStart : 0;
  }

  static bool CopyFrame(GstVideoFrame& frame, ISurface& target) {
    const int64_t width = GST_VIDEO_FRAME_WIDTH(&frame);
    const int64_t height = GST_VIDEO_FRAME_HEIGHT(&frame);
    const int64_t stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    const auto* pixels = static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide || stride < width * 4 ||
        !pixels || static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) > gst_buffer_get_size(frame.buffer))
      return false;
    if ((target.GetWidth() != width || target.GetHeight() != height || target.GetFormat() != kPixelFormatRgb) &&
        target.Init(static_cast<int32_t>(width), static_cast<int32_t>(height), kPixelFormatRgb, kSurfaceOverwrite))
      return false;
    target.Lock();
    for (int32_t y = 0; y < height; ++y) {
      uint8_t* line = target.GetLine(y);
      if (line) std::memcpy(line, pixels + static_cast<int64_t>(y) * stride, static_cast<size_t>(width) * 4);
    }
    target.Unlock();
    return true;
  }

  const bool followClock;
  gst::ElementPtr pipeline;
  gst::ElementPtr sink;
  gst::BusPtr bus;
  gst::SamplePtr newest;
  gst::SamplePtr pending;
  bool taken = true;
  bool finished = false;
  bool streamDone = false;
  GstClockTime firstStart = GST_CLOCK_TIME_NONE;
  GstClockTime end = 0;
};

}  // namespace

std::unique_ptr<IVideoDecoder> CreateGstreamerVideoDecoder(const CVideoDecoderSettings& settings) {
  if (!GstreamerReady()) return nullptr;
  return std::make_unique<CGstreamerVideoDecoder>(settings);
}

void RegisterGstreamerVideoDecoder(CVideoDecoderRegistry& registry) {
  registry.Register(kGstreamerVideoDecoderName, CreateGstreamerVideoDecoder);
}

}  // namespace corvane
