#pragma once

#include <QDialog>
#include <QPointer>

class QPushButton;
class QTextEdit;
class TFormPlacement;

// "Kopftext erfassen": edits the head or foot text of a document. The caller sets caption and hand-over
// caption, loads the lines into `rt_text`, clears DialogTextLines, sets DialogCancelled and shows it
// modally; only when DialogCancelled is false afterwards does it take DialogTextLines as the new text.
// Made when needed, freed when closed.
class Tfrm_kopftext : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_kopftext(QWidget* parent = nullptr);

    QTextEdit* rt_text = nullptr;
    QPushButton* btn_uebergeben = nullptr;
    QPushButton* btn_close = nullptr;
    TFormPlacement* FormPlacement1 = nullptr;

public Q_SLOTS:
    void FormShow();
    // Hands every line of the memo over and closes.
    void btn_uebergebenClick();
    void btn_closeClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<Tfrm_kopftext> frm_kopftext;
