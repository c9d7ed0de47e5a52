#include "documents/rules/speichern.h"

#include "documents/entry/frm_editor.h"
