/*
 * Uses the shared widget-test application macro, with nothing else added.
 */
#include "../widget_test_application.h"

TAMVIO_WIDGET_TEST_APPLICATION;
