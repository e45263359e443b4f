#pragma once
// Our texts are UTF-8 std::strings; Qt's widgets take QString.
#include <string_view>

#include <QtCore/QString>

namespace tamvio::ui {

inline QString qtext(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace tamvio::ui
