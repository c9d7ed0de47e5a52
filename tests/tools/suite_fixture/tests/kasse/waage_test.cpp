// Fixture of tools/check_suites.py: the suite name of tests/werkzeuge/waage_test.cpp once more.
TEST(Waage, ReadsTheWeight) {}
