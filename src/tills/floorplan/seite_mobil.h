#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <array>

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TRadioGroup;

// "Mobile Kellnerkasse" (ts_mobiletischpositionen) of the floor plan's settings: the tables' places on the
// handhelds' and the phones' screens (one page per room, a marker per table), the phones' database bridge,
// and the print-job server's switches with the table lock. The plan's form storage keeps every value.
class TMobilEinstellungenSeite : public QWidget {
    Q_OBJECT
public:
    explicit TMobilEinstellungenSeite(QWidget* parent = nullptr);

    QTabWidget* pc2 = nullptr;
    // "Tischpositionen Windows Mobile" (hidden): the rooms' pages 240 x 268 and the template marker 34 x 36
    QWidget* ts_windowsmobile = nullptr;
    QTabWidget* pc_tischpositionmobil = nullptr;
    std::array<QWidget*, 9> tp{};  // tp1 .. tp9
    QFrame* btn_Vorlage = nullptr;
    QLineEdit* ed_tablenummerM = nullptr;
    TRadioGroup* rg_ipaqaufloesung = nullptr;  // 0 "240 x 320", 1 "480 x 640"
    QPushButton* btn_PositionSpeichern = nullptr;
    // "Tischpositionen Android Handy": the rooms' pages 297 x 371 and the template marker 55 x 55
    QWidget* ts_android = nullptr;
    QTabWidget* pcAndroid = nullptr;
    std::array<QWidget*, 9> tpA{};  // tp1A .. tp9A
    QFrame* btn_VorlageA = nullptr;
    QLineEdit* ed_tablenummerA = nullptr;
    QPushButton* btn_PositionenSpeichernAndroid = nullptr;
    QCheckBox* sw_android = nullptr;  // "Android Kellnerhandys verwenden"
    QLineEdit* ed_javapfad = nullptr;
    QLineEdit* ed_port = nullptr;     // hidden, "17178"
    QPushButton* btn_WebServerStarten = nullptr;  // "Webserver neu starten"
    QPushButton* BitBtn2 = nullptr;               // "Downloaden": the Java runtime
    QPushButton* btn_downloadhandy = nullptr;     // "Downloaden": the phone waiter software
    // "Druck-Server"
    QWidget* ts_druckserver = nullptr;
    QCheckBox* cb_druckserver = nullptr;
    QCheckBox* cb_tischesperren = nullptr;  // the table locked while a till has it open
    QWidget* pnl_druckauftraege = nullptr;  // the timer's settings, shown by the plan's first service key
    QCheckBox* cb_threaded = nullptr;
    QSpinBox* ed_intervall = nullptr;
    QPushButton* btn_TischeEntsperren = nullptr;  // "Tische entsperren"

    // The background of room `raum`'s page (1 .. 9) on both tabs, as the room's own colour.
    void SetRaumfarbe(int raum, const QColor& farbe);

    // "<control>.<property>" of every stored setting, for the plan's form storage.
    static QStringList GespeicherteWerte();
};

inline const QString kJavaDownload = QStringLiteral("https://adoptium.net/");
inline const QString kHandyDownload = QStringLiteral("https://www.velmar.at/");
