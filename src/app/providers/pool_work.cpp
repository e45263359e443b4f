#include "app/providers/pool_work.h"

namespace tamvio::app {

QThreadPool& workPool() {
  // One for the process, as Qt's own is; it waits for its work when the
  // program ends.
  static QThreadPool pool;
  return pool;
}

}  // namespace tamvio::app
