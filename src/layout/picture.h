// A PICTURE character string: what kind of data the item holds and how many bytes its
// characters take.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zel::layout {

enum class PictureKind {
  alphanumeric,   // X, A, and 9 among them, with B, 0 and / inserted: text
  numeric,        // 9 with S, V and P: a number whose storage the usage gives
  edited_number,  // digits with a point and a sign as the number reader takes them
  edited_text,    // other numeric editing (commas, currency, CR, DB, fill characters)
  national,       // N: characters of two bytes each
};

struct Picture {
  PictureKind kind = PictureKind::alphanumeric;
  std::size_t characters = 0;  // character positions, which a DISPLAY item has as bytes
  std::size_t digits = 0;      // the digits a numeric item stores
  unsigned decimals = 0;       // implied places: after V, or P places before the digits
  unsigned scale = 0;          // P places after the digits: tens the stored digits stand for
  bool is_signed = false;      // S
  bool has_point = false;      // an edited number with a written point
};

// The picture the string describes, in either letter case; nothing, with what is wrong in
// fault, for one that is not a picture or that this reader does not take.
std::optional<Picture> parse_picture(std::string_view text, std::string& fault);

}  // namespace zel::layout
