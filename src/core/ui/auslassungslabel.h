#pragma once

#include <QLabel>
#include <QSize>
#include <QString>

// A one-line caption for a text that may be longer than its room (a message naming a file's path): it shows the
// text's start and end with "…" in the middle where the whole does not fit, and the whole text in its tool tip.
class TAuslassungsLabel : public QLabel {
public:
    explicit TAuslassungsLabel(QWidget* parent = nullptr);
    void SetVollText(const QString& text);
    QString VollText() const { return m_voll; }
    // As wide as the whole text asks, so a layout that has the room shows it whole.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Kuerzen();
    QString m_voll;
};
