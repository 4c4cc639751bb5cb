#include "backends/video/gstreamer/gstreamer_video_decoder.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>

#include "backends/video/gstreamer/gst_handles.h"
#include "graphics/pixel_format.h"
#include "sound/sound.h"

namespace corvane {
namespace {

// playbin's GstPlayFlags, which its headers do not export.
constexpr gint kPlayFlagText = 1 << 2;

// How long a headless run waits for the decoder to produce what the engine
// time has reached, in slices between which the bus is read for errors. A
// decoder that produces nothing for this long is taken as stuck: the movie
// ends.
constexpr GstClockTime kPullSlice = 20 * GST_MSECOND;
constexpr int kPullSlices = 500;
// How long a headless Open waits for the movie to find its streams.
constexpr GstClockTime kPrerollWait = 10 * GST_SECOND;

// How much a movie read through the engine's files hands GStreamer at a time.
constexpr guint kSourceChunk = 64 * 1024;

// A movie read through the engine's files (a member of an archive), fed to
// playbin's appsrc. GStreamer calls it from its streaming threads; the
// decoder lets go of it only after those have stopped.
class CFileSource {
 public:
  explicit CFileSource(std::unique_ptr<CFile> file) : file(std::move(file)) {}

  int64_t Size() {
    std::lock_guard<std::mutex> lock(mutex);
    return file->Size();
  }

  static void Attach(GstElement* source, CFileSource* self) {
    static GstAppSrcCallbacks callbacks = {NeedData, nullptr, SeekData, {nullptr}};
    g_object_set(source, "stream-type", GST_APP_STREAM_TYPE_RANDOM_ACCESS, "format", GST_FORMAT_BYTES, "size",
                 static_cast<gint64>(self->Size()), nullptr);
    gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, self, nullptr);
  }

 private:
  static void NeedData(GstAppSrc* source, guint length, gpointer data) {
    auto* self = static_cast<CFileSource*>(data);
    const guint count = length > 0 && length < kSourceChunk ? length : kSourceChunk;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, count, nullptr);
    GstMapInfo map;
    size_t got = 0;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
      std::lock_guard<std::mutex> lock(self->mutex);
      got = self->file->Read(map.data, count);
      gst_buffer_unmap(buffer, &map);
    }
    if (got == 0) {
      if (buffer) gst_buffer_unref(buffer);
      gst_app_src_end_of_stream(source);
      return;
    }
    gst_buffer_set_size(buffer, static_cast<gssize>(got));
    gst_app_src_push_buffer(source, buffer);
  }

  static gboolean SeekData(GstAppSrc*, guint64 offset, gpointer data) {
    auto* self = static_cast<CFileSource*>(data);
    std::lock_guard<std::mutex> lock(self->mutex);
    if (offset > static_cast<guint64>(self->file->Size())) return FALSE;
    return self->file->Seek(static_cast<int64_t>(offset), 0) == 0 ? TRUE : FALSE;
  }

  std::mutex mutex;
  std::unique_ptr<CFile> file;
};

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

// When the sample plays, from the start of playback.
GstClockTime RunningTime(GstSample* sample) {
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  const GstSegment* segment = gst_sample_get_segment(sample);
  if (!buffer || !GST_BUFFER_PTS_IS_VALID(buffer)) return GST_CLOCK_TIME_NONE;
  if (!segment || segment->format != GST_FORMAT_TIME) return GST_BUFFER_PTS(buffer);
  return gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
}

GstClockTime Duration(GstSample* sample) {
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  return buffer && GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0;
}

int16_t ToSample(float value) {
  // NaN and anything outside [-1, 1] clip; no dither, so that every run
  // gives the same samples.
  if (!(value > -1.0f)) return -32768;
  if (value >= 1.0f) return 32767;
  return static_cast<int16_t>(std::clamp(std::lrint(value * 32768.0f), -32768L, 32767L));
}

class CGstreamerVideoDecoder : public IVideoDecoder {
 public:
  explicit CGstreamerVideoDecoder(const CVideoDecoderSettings& settings)
      : followClock(settings.followEngineClock) {}
  ~CGstreamerVideoDecoder() override { Stop(); }

  void FitInto(int32_t width, int32_t height) override {
    fitWidth = std::max(0, width);
    fitHeight = std::max(0, height);
  }

  bool Open(const std::string& nativePath) override {
    Stop();
    finished = false;
    if (!GstreamerReady() || nativePath.find('\0') != std::string::npos) return Fail();
    GError* raw = nullptr;
    gst::StringPtr uri(gst_filename_to_uri(nativePath.c_str(), &raw));
    gst::ErrorPtr error(raw);
    if (!uri) return Fail();
    return Start(uri.get());
  }

  bool OpenFile(std::unique_ptr<CFile> file) override {
    Stop();
    finished = false;
    if (!GstreamerReady() || !file || !file->IsOpen() || file->Seek(0, 0) != 0) return Fail();
    source = std::make_unique<CFileSource>(std::move(file));
    return Start("appsrc://");
  }

  bool Start(const char* uri) {
    pipeline.reset(Owned(gst_element_factory_make("playbin", nullptr)));
    videoSink.reset(Owned(gst_element_factory_make("appsink", nullptr)));
    audioSink.reset(Owned(gst_element_factory_make("appsink", nullptr)));
    if (!pipeline || !videoSink || !audioSink) return Fail();
    // Pictures come resized to their place on the screen when a box is
    // given: the scaling then runs on GStreamer's threads, not the frame's.
    gst::CapsPtr videoCaps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "pixel-aspect-ratio",
                                               GST_TYPE_FRACTION, 1, 1, nullptr));
    if (fitWidth > 0 && fitHeight > 0)
      gst_caps_set_simple(videoCaps.get(), "width", GST_TYPE_INT_RANGE, 1, fitWidth, "height", GST_TYPE_INT_RANGE, 1,
                          fitHeight, nullptr);
    // Float samples, so that no dither makes runs differ; any rate (the
    // mixer converts), at most two channels.
    gst::CapsPtr audioCaps(gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, "F32LE", "layout",
                                               G_TYPE_STRING, "interleaved", "channels", GST_TYPE_INT_RANGE, 1,
                                               static_cast<int>(kMaxSoundChannels), "rate", GST_TYPE_INT_RANGE, 1,
                                               static_cast<int>(kMaxSoundSampleRate), nullptr));
    // Following the engine clock, the sinks hand out everything as soon as
    // it is decoded and the decoders wait while a few buffers are queued; in
    // real time the sinks release each buffer at its time, and late
    // pictures are dropped (never sound).
    g_object_set(videoSink.get(), "caps", videoCaps.get(), "sync", followClock ? FALSE : TRUE, "max-buffers",
                 followClock ? 4u : 2u, "drop", followClock ? FALSE : TRUE, "emit-signals", FALSE,
                 "enable-last-sample", FALSE, nullptr);
    g_object_set(audioSink.get(), "caps", audioCaps.get(), "sync", followClock ? FALSE : TRUE, "max-buffers", 8u,
                 "drop", FALSE, "emit-signals", FALSE, "enable-last-sample", FALSE, nullptr);
    gint flags = 0;
    g_object_get(pipeline.get(), "flags", &flags, nullptr);
    flags &= ~kPlayFlagText;
    if (source)
      g_signal_connect(pipeline.get(), "source-setup",
                       G_CALLBACK(+[](GstElement*, GstElement* element, gpointer data) {
                         CFileSource::Attach(element, static_cast<CFileSource*>(data));
                       }),
                       source.get());
    g_object_set(pipeline.get(), "uri", uri, "video-sink", videoSink.get(), "audio-sink", audioSink.get(),
                 "flags", flags, nullptr);
    bus.reset(gst_element_get_bus(pipeline.get()));
    if (!bus || gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) return Fail();
    if (followClock) {
      // Which streams the movie has is known once it prerolled; a stream it
      // lacks is over from the start, or the wait for it would be.
      if (gst_element_get_state(pipeline.get(), nullptr, nullptr, kPrerollWait) == GST_STATE_CHANGE_FAILURE)
        return Fail();
      gint videos = 0;
      gint audios = 0;
      g_object_get(pipeline.get(), "n-video", &videos, "n-audio", &audios, nullptr);
      videoDone = videos <= 0;
      audioDone = audios <= 0;
      if (videoDone && audioDone) return Fail();
    }
    return false;
  }

  void Advance(uint64_t elapsedMs) override {
    if (!pipeline || finished) return;
    if (!followClock) {
      if (ReadBus(false)) finished = true;
      while (GstSample* sample = gst_app_sink_try_pull_sample(VideoSink(), 0)) Keep(gst::SamplePtr(sample));
      while (GstSample* sample = gst_app_sink_try_pull_sample(AudioSink(), 0)) QueueSound(gst::SamplePtr(sample));
      releasedFrames = decodedFrames;
      return;
    }
    const GstClockTime now = static_cast<GstClockTime>(elapsedMs) * GST_MSECOND;
    const GstClockTime soundUntil = now + kVideoSoundLeadMs * GST_MSECOND;
    if (!WaitUntil(now, soundUntil)) {
      finished = true;
      return;
    }
    while (!pictures.empty() && PictureStart(pictures.front().get()) <= now) {
      end = std::max(end, PictureStart(pictures.front().get()) + Duration(pictures.front().get()));
      Keep(std::move(pictures.front()));
      pictures.pop_front();
    }
    if (soundFormat.rate > 0) {
      // Never below what was taken: a sound that starts later than the
      // lead has nothing due yet.
      releasedFrames = std::max(takenFrames, std::min(decodedFrames, FramesAt(soundUntil)));
      if (audioDone) end = std::max(end, TimeOfFrame(decodedFrames));
    }
    if (videoDone && audioDone && pictures.empty() && now >= end) finished = true;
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

  bool TakeSound(CVoiceFormat& format, std::vector<int16_t>& samples) override {
    if (releasedFrames <= takenFrames || soundFormat.channels == 0) return false;
    const uint64_t give = releasedFrames - takenFrames;
    format = soundFormat;
    const size_t count = static_cast<size_t>(give) * soundFormat.channels;
    samples.insert(samples.end(), sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(count));
    sound.erase(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(count));
    takenFrames = releasedFrames;
    return true;
  }

  bool IsFinished() override { return finished; }

  void Stop() override {
    newest.reset();
    pictures.clear();
    // Joins GStreamer's threads before the elements go.
    if (pipeline) gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    bus.reset();
    videoSink.reset();
    audioSink.reset();
    pipeline.reset();
    // Its readers were GStreamer's threads, stopped above.
    source.reset();
    taken = true;
    videoDone = audioDone = false;
    end = 0;
    soundFormat = CVoiceFormat();
    sound.clear();
    decodedFrames = releasedFrames = takenFrames = 0;
  }

 private:
  GstAppSink* VideoSink() const { return GST_APP_SINK(videoSink.get()); }
  GstAppSink* AudioSink() const { return GST_APP_SINK(audioSink.get()); }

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

  // Pulls from both sinks until the pictures reach past now and the sound
  // reaches soundUntil, or the streams end. Whatever one sink has is taken
  // while the other is waited for: the movie's streams share one reader,
  // which stalls when either sink is full. False after an error, or when
  // the decoder produced nothing for too long.
  bool WaitUntil(GstClockTime now, GstClockTime soundUntil) {
    int idle = 0;
    for (;;) {
      if (ReadBus(true)) return false;
      bool got = false;
      while (!videoDone) {
        GstSample* sample = gst_app_sink_try_pull_sample(VideoSink(), 0);
        if (!sample) {
          videoDone = gst_app_sink_is_eos(VideoSink()) != FALSE;
          break;
        }
        pictures.emplace_back(sample);
        got = true;
      }
      while (!audioDone) {
        GstSample* sample = gst_app_sink_try_pull_sample(AudioSink(), 0);
        if (!sample) {
          audioDone = gst_app_sink_is_eos(AudioSink()) != FALSE;
          break;
        }
        QueueSound(gst::SamplePtr(sample));
        got = true;
      }
      const bool needPicture = !videoDone && (pictures.empty() || PictureStart(pictures.back().get()) <= now);
      const bool needSound = !audioDone && (soundFormat.rate == 0 || decodedFrames < FramesAt(soundUntil));
      if (!needPicture && !needSound) return true;
      if (got) {
        idle = 0;
        continue;
      }
      if (++idle > kPullSlices) return false;
      // Sleeps on the sink that is behind until it has something.
      GstAppSink* behind = needPicture ? VideoSink() : AudioSink();
      GstSample* sample = gst_app_sink_try_pull_sample(behind, kPullSlice);
      if (!sample) continue;
      idle = 0;
      if (behind == VideoSink())
        pictures.emplace_back(sample);
      else
        QueueSound(gst::SamplePtr(sample));
    }
  }

  GstClockTime PictureStart(GstSample* sample) {
    GstClockTime start = RunningTime(sample);
    // A picture without a time follows the one before it.
    return GST_CLOCK_TIME_IS_VALID(start) ? start : end;
  }

  // The sound frame playing at time t (nanoseconds from the start).
  uint64_t FramesAt(GstClockTime t) const {
    return static_cast<uint64_t>(gst_util_uint64_scale(t, soundFormat.rate, GST_SECOND));
  }
  GstClockTime TimeOfFrame(uint64_t frame) const {
    return soundFormat.rate ? gst_util_uint64_scale(frame, GST_SECOND, soundFormat.rate) : 0;
  }

  // Converts a buffer of the movie's sound and appends it. The buffers are
  // laid end to end from where the first one starts, so that the count of
  // frames is the sound's clock and gaps between buffers never shift it by
  // a rounding.
  void QueueSound(gst::SamplePtr sample) {
    GstCaps* caps = gst_sample_get_caps(sample.get());
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    GstAudioInfo info;
    if (!caps || !buffer || !gst_audio_info_from_caps(&info, caps)) return;
    const uint32_t rate = static_cast<uint32_t>(GST_AUDIO_INFO_RATE(&info));
    const int channels = GST_AUDIO_INFO_CHANNELS(&info);
    if (GST_AUDIO_INFO_FORMAT(&info) != GST_AUDIO_FORMAT_F32LE || rate == 0 || rate > kMaxSoundSampleRate ||
        channels < 1 || channels > kMaxSoundChannels)
      return;
    CVoiceFormat format;
    format.rate = rate;
    format.bits = 16;
    format.channels = static_cast<uint16_t>(channels);
    if (!(format == soundFormat)) {
      // The frames are counted from the start of the movie in the new
      // format; what was not taken of the old one is dropped.
      const bool first = soundFormat.rate == 0;
      soundFormat = format;
      sound.clear();
      const GstClockTime start = RunningTime(sample.get());
      uint64_t lead = GST_CLOCK_TIME_IS_VALID(start) ? FramesAt(start) : 0;
      decodedFrames = releasedFrames = takenFrames = lead;
      // On the engine clock a late first sound is preceded by silence, so
      // that it is heard at its time; in real time the sink holds it back.
      // A start far in is taken as the stream's own numbering.
      if (first && followClock && lead < static_cast<uint64_t>(rate) * 10) {
        sound.assign(static_cast<size_t>(lead) * static_cast<size_t>(channels), 0);
        releasedFrames = takenFrames = 0;
      }
    }
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    const size_t frames = map.size / (sizeof(float) * static_cast<size_t>(channels));
    const size_t count = frames * static_cast<size_t>(channels);
    const size_t at = sound.size();
    sound.resize(at + count);
    for (size_t i = 0; i < count; ++i) {
      float value;
      std::memcpy(&value, map.data + i * sizeof(float), sizeof(float));
      sound[at + i] = ToSample(value);
    }
    gst_buffer_unmap(buffer, &map);
    decodedFrames += frames;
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
  int32_t fitWidth = 0;
  int32_t fitHeight = 0;
  std::unique_ptr<CFileSource> source;
  gst::ElementPtr pipeline;
  gst::ElementPtr videoSink;
  gst::ElementPtr audioSink;
  gst::BusPtr bus;
  gst::SamplePtr newest;
  // Pictures decoded ahead of the engine time.
  std::deque<gst::SamplePtr> pictures;
  bool taken = true;
  bool finished = false;
  bool videoDone = false;
  bool audioDone = false;
  // Where the last picture or the sound ends.
  GstClockTime end = 0;
  // The sound not taken yet: frames takenFrames up to decodedFrames, of
  // which those below releasedFrames are due.
  CVoiceFormat soundFormat;
  std::vector<int16_t> sound;
  uint64_t decodedFrames = 0;
  uint64_t releasedFrames = 0;
  uint64_t takenFrames = 0;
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
