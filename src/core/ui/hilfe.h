#pragma once

#include <QString>
#include <functional>

// The help of the program is the folder "HTML" in the program folder, opened in the browser. A help
// request names the topic of its form or page. With HelpInBrowser (the settings' "Hilfe im Internetexplorer
// öffnen") every request opens the start page "HTML/index.html"; without it the topic's own page
// "HTML/<topic>.html", or the start page when the folder has no page for that topic. Without any help
// pages the user is told that the help is not installed.
void OpenHelpContext(int context);
// The help of pages that only ever had their own topic: the topic's page whatever HelpInBrowser says (the
// start page when the folder has no page for it).
void OpenHelpFile(int context);

// Where the program's documentation is, as a sentence for the user: the folder "docs" the program ships
// (beside the built program or below the install prefix, ShippedDataFolder), else the folder docs of the
// program's sources. The help has no pages of its own yet; its messages send the user there.
QString DokumentationsHinweis();

// What opens a help page (the browser, by default); tests put their own in place. Returns the previous one.
using THilfeOeffner = std::function<void(const QString& datei)>;
THilfeOeffner SetHilfeOeffner(THilfeOeffner oeffner);
