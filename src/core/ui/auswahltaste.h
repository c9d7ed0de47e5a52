#pragma once

class QComboBox;

// F5 in a drop-down opens its list, as the program's choice boxes do (group filters and the like).
void F5OeffnetListe(QComboBox* box);
