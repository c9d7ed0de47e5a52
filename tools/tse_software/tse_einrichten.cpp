// Sets up a software TSE in a folder that stands for the TSE's drive:
//
//   tse_einrichten <folder>
//
// reads the PUK, the admin PIN and the time-admin PIN from standard input, one per line (so they never show
// in the process list), creates the folder and its "TSE_COMM.DAT" when missing and sets the TSE up with the
// three secrets. A TSE is set up once; there are no default PINs.
//
// Exit codes: 0 set up, 1 wrong command line or missing input, 2 the folder cannot be made, otherwise 10 +
// the library's error code (for example 29: already set up).

#include "wormapi.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Aufruf: tse_einrichten <Ordner>  (PUK, Admin-PIN und Zeit-Admin-PIN zeilenweise auf stdin)\n";
        return 1;
    }
    std::string puk, pin, zeitPin;
    if (!std::getline(std::cin, puk) || !std::getline(std::cin, pin) || !std::getline(std::cin, zeitPin)) {
        std::cerr << "tse_einrichten: PUK, Admin-PIN und Zeit-Admin-PIN fehlen auf stdin\n";
        return 1;
    }
    for (std::string* text : {&puk, &pin, &zeitPin})
        if (!text->empty() && text->back() == '\r')
            text->pop_back();

    const std::filesystem::path ordner(argv[1]);
    std::error_code fehler;
    std::filesystem::create_directories(ordner, fehler);
    const auto marke = ordner / "TSE_COMM.DAT";
    if (!std::filesystem::exists(marke))
        std::ofstream(marke).flush();
    if (fehler || !std::filesystem::exists(marke)) {
        std::cerr << "tse_einrichten: Ordner lässt sich nicht anlegen: " << ordner << "\n";
        return 2;
    }

    WormContext* kontext = nullptr;
    WormError code = worm_init(&kontext, argv[1]);
    if (code == WORM_ERROR_NOERROR) {
        const auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
        code = worm_tse_setup(kontext, bytes(puk), static_cast<int>(puk.size()), bytes(pin), static_cast<int>(pin.size()),
                              bytes(zeitPin), static_cast<int>(zeitPin.size()));
        worm_cleanup(kontext);
    }
    if (code != WORM_ERROR_NOERROR) {
        std::cerr << "tse_einrichten: Einrichtung fehlgeschlagen, Fehlercode " << code << "\n";
        return 10 + code;
    }
    return 0;
}
