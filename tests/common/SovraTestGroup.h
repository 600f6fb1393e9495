// Included ahead of every test source (tests/SovraTest.cmake). The tests of a folder are
// linked into one program, so a test's QTEST_MAIN (QTEST_GUILESS_MAIN, QTEST_APPLESS_MAIN)
// or QUICK_TEST_MAIN* line registers its main under the test's name instead of defining
// `main`; SovraTestGroupMain.cpp runs the one the program is started as.
#pragma once

#include <QtTest/qtest.h>

namespace sovra::testgroup {
using Main = int (*)(int argc, char **argv);
// Adds a test's main to the program's table; returns true so that it can initialise a static.
bool add(const char *name, Main main);
} // namespace sovra::testgroup

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...) \
    static int sovraTestMain(int argc, char *argv[]) \
    { \
        TESTLIB_SELFCOVERAGE_START(#TestObject) \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        __VA_ARGS__ \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return QTest::qExec(&tc, argc, argv); \
    } \
    [[maybe_unused]] static const bool sovraTestRegistered = ::sovra::testgroup::add(SOVRA_TEST_NAME, &sovraTestMain);

#if __has_include(<QtQuickTest/quicktest.h>)
#include <QtQuickTest/quicktest.h>

#ifdef QUICK_TEST_SOURCE_DIR
#define SOVRA_QUICK_TEST_SOURCE_DIR QUICK_TEST_SOURCE_DIR
#else
#define SOVRA_QUICK_TEST_SOURCE_DIR nullptr
#endif

#undef QUICK_TEST_MAIN
#define QUICK_TEST_MAIN(name) \
    static int sovraTestMain(int argc, char **argv) \
    { \
        QTEST_SET_MAIN_SOURCE_PATH \
        return quick_test_main(argc, argv, #name, SOVRA_QUICK_TEST_SOURCE_DIR); \
    } \
    [[maybe_unused]] static const bool sovraTestRegistered = ::sovra::testgroup::add(SOVRA_TEST_NAME, &sovraTestMain);

#undef QUICK_TEST_OPENGL_MAIN
#define QUICK_TEST_OPENGL_MAIN(name) QUICK_TEST_MAIN(name)

#undef QUICK_TEST_MAIN_WITH_SETUP
#define QUICK_TEST_MAIN_WITH_SETUP(name, QuickTestSetupClass) \
    static int sovraTestMain(int argc, char **argv) \
    { \
        QTEST_SET_MAIN_SOURCE_PATH \
        QuickTestSetupClass setup; \
        return quick_test_main_with_setup(argc, argv, #name, SOVRA_QUICK_TEST_SOURCE_DIR, &setup); \
    } \
    [[maybe_unused]] static const bool sovraTestRegistered = ::sovra::testgroup::add(SOVRA_TEST_NAME, &sovraTestMain);
#endif
