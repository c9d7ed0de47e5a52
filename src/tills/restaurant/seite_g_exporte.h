#pragma once

#include <QTabWidget>

// The export pages of the restaurant till's TSE settings (`pc_exporte`): "Export TSE" and "Export DSFinV-K".
// The floor plan's start-up opens them on the TSE export.
class TGastroExporte : public QTabWidget {
    Q_OBJECT
public:
    explicit TGastroExporte(QWidget* parent);

    QWidget* ts_export_tse = nullptr;
    QWidget* ts_export_dsfinv = nullptr;
};
