#pragma once

#include <QLayout>
#include <QList>

// A row of controls that carries on in a further row where the room ends, each row from the left edge:
// a form's row of buttons and legends or a text toolbar takes its full row on a wide screen and two or more
// on a narrow one instead of widening the form. Each control keeps its size hint; no control is squeezed.
class TFliessLayout : public QLayout {
public:
    explicit TFliessLayout(QWidget* parent = nullptr, int abstand = 4);
    ~TFliessLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int breite) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in `rect` when `setzen`, and returns the height they take.
    int Ordne(const QRect& rect, bool setzen) const;

    QList<QLayoutItem*> m_items;
    int m_abstand;
};
