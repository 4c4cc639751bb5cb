/*
 * Deleters and unique_ptr aliases that release GStreamer and GLib objects through their matching
 * unref or free call when the handle goes. This way each early return of the decoder lets go of
 * whatever it held.
 */
#pragma once
// Owning handles for the GStreamer and GLib objects the decoder holds.
#include <gst/gst.h>

#include <memory>

namespace corvane::gst {

// Drops one reference, so the handle must own one; the decoder sinks floating elements before
// wrapping them.
struct CObjectUnref {
  void operator()(gpointer object) const {
    if (object) gst_object_unref(object);
  }
};
struct CSampleUnref {
  void operator()(GstSample* sample) const {
    if (sample) gst_sample_unref(sample);
  }
};
struct CMessageUnref {
  void operator()(GstMessage* message) const {
    if (message) gst_message_unref(message);
  }
};
struct CCapsUnref {
  void operator()(GstCaps* caps) const {
    if (caps) gst_caps_unref(caps);
  }
};
struct CGFree {
  void operator()(gchar* text) const { g_free(text); }
};
struct CErrorFree {
  void operator()(GError* error) const {
    if (error) g_error_free(error);
  }
};

using ElementPtr = std::unique_ptr<GstElement, CObjectUnref>;
using BusPtr = std::unique_ptr<GstBus, CObjectUnref>;
using SamplePtr = std::unique_ptr<GstSample, CSampleUnref>;
using MessagePtr = std::unique_ptr<GstMessage, CMessageUnref>;
using CapsPtr = std::unique_ptr<GstCaps, CCapsUnref>;
using StringPtr = std::unique_ptr<gchar, CGFree>;
using ErrorPtr = std::unique_ptr<GError, CErrorFree>;

}  // namespace corvane::gst
