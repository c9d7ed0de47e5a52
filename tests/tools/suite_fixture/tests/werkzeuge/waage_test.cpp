// Fixture of tools/check_suites.py: a suite name that tests/kasse/waage_test.cpp uses as well.
TEST_F(Waage, WritesTheWeight) {}
