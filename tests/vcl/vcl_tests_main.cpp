/*
 * Supplies main(): QTEST_MAIN creates the application object and runs every VclTests slot.
 */
#include "vcl_tests.h"

#include <QTest>

QTEST_MAIN(VclTests)
