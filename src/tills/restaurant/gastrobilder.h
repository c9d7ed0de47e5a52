#pragma once

#include <QString>

class TReportElement;

// The folder of the pictures order lines carry (GastroPositionen.Bilddatei): "GastroFaxe" of the program folder.
QString GastroFaxeOrdner();

// The file a line's picture name stands for, or empty: one pair of surrounding double quotes removed; a bare
// file name only (a name with a folder separator, "..", a drive or an absolute path is no picture of a line,
// so a phone cannot make a ticket print any file of the machine), found beside the program, else in
// "GastroFaxe". Links that lead out of these folders are not followed.
QString GastroBildPfad(const QString& dateiname);

// Loads a line's picture into a ticket's image element and fits it into a box of the report's units (the
// tickets pass 62 × 47 mm). The image is emptied first; nothing more for an empty name or a box of 0 or
// less. A picture that fits keeps its own size (its pixel counts taken as the report's units); a larger one
// is scaled into the box keeping its aspect ratio. A missing or unreadable file leaves the image empty and
// the ticket prints without a picture; nothing is thrown.
void LoadReportPictureScaled(const QString& dateiname, TReportElement& image, int boxBreite, int boxHoehe);
