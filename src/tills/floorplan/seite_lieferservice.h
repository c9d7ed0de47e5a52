#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TRadioGroup;

// "Lieferservice" of the floor plan's settings (captioned "MergePort"): which ordering hub the plan connects
// to, the restaurant's access token, the sound of a new order and the receipt copies of a settled order. The
// plan's form storage keeps the values; the token lives in the secret store, never in the settings.
class TLieferserviceSeite : public QWidget {
    Q_OBJECT
public:
    explicit TLieferserviceSeite(QWidget* parent = nullptr);

    TRadioGroup* rg_mergeport = nullptr;       // "Auswahl Anbindung": "keine", "Lieferando", "Appatini"
    QLineEdit* ed_ApiKeyRestaurant = nullptr;  // "Restaurant ApiKey:", shown masked
    QCheckBox* cb_soundabspielen = nullptr;
    QSpinBox* ed_anzahl_lieferando = nullptr;  // "Anzahl Rechnungsdrucke" 0..10
    QCheckBox* cb_getorders = nullptr;         // hidden, stored, read by nothing
    // The hub's host and the certificate authorities it is checked against (empty: the system's).
    QLineEdit* ed_mergeporthost = nullptr;
    QLineEdit* ed_mergeportca = nullptr;
    QPlainTextEdit* me_test = nullptr;  // the hub's last message of interest; shown by the service key

    // The token from the secret store into the field, and a changed field back into the store.
    void LadeToken();
    void SpeichereToken();

    // "<control>.<property>" of every stored setting, for the plan's form storage.
    static QStringList GespeicherteWerte();
};

// The key of the restaurant's access token in the secret store.
inline const QString kMergePortTokenKey = QStringLiteral("Gastro/MergePortToken");
// The hub the floor plan connects to unless the installation names another.
inline const QString kMergePortHost = QStringLiteral("hub.mergeport.com");
