#pragma once
// An installed font chosen by face name. Face names arrive in the game's
// character set and are matched by the system's font configuration, which
// maps the Windows Japanese face names to installed fonts and falls back to
// some Japanese font for any name, as the Windows font mapper does.
#include <memory>

#include "text/free_type_font.h"

namespace corvane {

class CSystemFont : public CFaceFont {
 public:
  std::shared_ptr<CFont> CreateClosed() const override { return std::make_shared<CSystemFont>(); }
  bool Open(const std::string& face, int fontCharset, uint8_t size, bool bold, bool italic) override;
  bool Rasterize(int code, CGlyphBitmap& out) override;

  // The family the system chose at the last successful Open.
  const std::string& GetFamily() const { return family; }

 private:
  std::string family;
  bool embolden = false;
  bool oblique = false;
};

}  // namespace corvane
