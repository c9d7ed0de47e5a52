#pragma once

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <functional>

class QFrame;
class QLabel;
class QTimer;

// "bitte warten" with a running clock, shown non-modally during long work on the user-interface thread.
// Closing frees it.
class Tfrm_wartefenster : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_wartefenster(QWidget* parent = nullptr);

    QFrame* pnl_1 = nullptr;
    QLabel* lbl_text = nullptr;
    QLabel* cl_1 = nullptr;

    // Shows the window and paints it at once, since the caller blocks the event loop afterwards.
    void ShowAndPaint();

private Q_SLOTS:
    void TickClock();

private:
    QTimer* m_clockTimer = nullptr;
};

extern QPointer<Tfrm_wartefenster> frm_wartefenster;

// Runs `work` with the wait window shown; the window closes however the work ends.
void RunMitWartefenster(const std::function<void()>& work);

// Backs up the embedded database with the wait window shown (BackupDatenbankSilent of core/rules/backup.h).
bool BackupDatenbank(const QString& zielOrdner, const QDateTime& zeit);

// The wait window a statement shows while another workstation holds the lock it needs (SetSperrAnzeige of
// core/data/database.h); part of InstallUiDienste.
inline const QString kSperrWarteText =
    QStringLiteral("Die Datenbank wird gerade von einem anderen Arbeitsplatz verwendet.\rbitte warten");
void InstallSperrfenster();
