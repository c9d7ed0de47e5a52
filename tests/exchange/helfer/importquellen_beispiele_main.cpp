// Writes the import wizards' test files of every format into a folder: importquellen_beispiele <folder>.
#include "../importquellen_beispiele.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "importquellen_beispiele <folder>\n");
        return 2;
    }
    SchreibeImportquellenBeispiele(QString::fromLocal8Bit(argv[1]), QStringLiteral(RV_IMPORTASSISTENT_DIR));
    return 0;
}
