#pragma once
// KeptRows named without its definition, for the headers of screens that hold one.
class QBoxLayout;

namespace tamvio::ui {

template <typename Row, typename Key, typename Layout = QBoxLayout>
class KeptRows;

}  // namespace tamvio::ui
