#pragma once

#include <QPointer>
#include <QDialog>

class QLabel;
class QProgressBar;

// The splash shown while the program creates its forms and data modules.
class Tfrm_intro : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_intro(QWidget* parent = nullptr);

    QLabel* im_intro = nullptr;
    QProgressBar* pb_1 = nullptr;

    void SetProgress(int position);
};

extern QPointer<Tfrm_intro> frm_intro;
