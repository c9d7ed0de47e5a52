#pragma once

#include "core/rules/lookups.h"

#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QScrollArea>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;


// The control kit every form builds with. A control carries its name as objectName, so the form's
// storage and the tests find it with findChild.

// Creates a widget of type W with the given constructor arguments and the parent last, named `name`.
template <class W, class... Args>
W* Named(QWidget* parent, const char* name, Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, bool checked = false);
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text = QString());
// An editable drop-down that keeps typed text out of its list.
QComboBox* MakeCombo(QWidget* parent, const char* name, const QString& text = QString());
// A word-wrapping label; `name` may be null for a label nobody reaches by name.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text);
// A read-only information box of a few lines.
QPlainTextEdit* MakeInfo(QWidget* parent, const QString& text);
// A push button that Enter never presses (Enter moves the focus in the program's forms).
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);

// Enter (and the keypad's Enter) moves the focus to the next control of `form` instead of pressing a
// button; multi-line and formatted text fields keep their Enter, open drop-down lists pick their entry.
// One call per form; the filter lives as long as the form.
void EnterWechseltFeld(QWidget* form);
// A field whose own Enter acts (a barcode field a scanner ends with Enter) keeps its Enter in such a form.
void BehaeltEnter(QWidget* feld);

// The screen every form must fit: a laptop's 1366 × 768 less its panel and the window's title bar.
inline constexpr int kBildschirmBreite = 1366;
inline constexpr int kBildschirmHoehe = 700;
// Puts `inhalt` into a frameless scroll area: on a screen smaller than the form's content, the content
// scrolls and the form still fits, with the buttons outside the area always in reach.
QScrollArea* Rollbar(QWidget* inhalt, QWidget* parent);

// A titled group of radio buttons whose choice is one index (-1: none), as the settings store keeps it.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(int itemIndex READ ItemIndex WRITE SetItemIndex)
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The item's button, for tests and keyboard focus.
    QAbstractButton* Button(int index) const;

Q_SIGNALS:
    // Only a user's choice, not a restore from the settings store.
    void Click();

private:
    QButtonGroup* m_group = nullptr;
};

// The sixteen basic colours by name, Black to White, as the colour menus list them.
QList<QPair<QString, QColor>> Grundfarben();

// A lookup whose list is read when it opens: its own arrow (or Alt+Down, F4) first runs `VorDemOeffnen`, which
// fills the list, then shows it.
class TLadeListe : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> VorDemOeffnen;
    void showPopup() override;
};

// Drop-down of the basic colours; a stored colour outside the list is added as its own entry.
class TColorBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QColor colorValue READ ColorValue WRITE SetColorValue)
public:
    explicit TColorBox(QWidget* parent = nullptr);
    QColor ColorValue() const;
    void SetColorValue(const QColor& color);
};

inline const QString kKeineFirmaAusgewaehlt = QStringLiteral("keine Firma ausgewählt");

// The firm chooser of the login and the firm choice: shows Name_FI and Firma, returns the number, starts
// with "-1", takes no typed input and opens its list also with F5.
class TFirmaLookup : public QComboBox {
    Q_OBJECT
public:
    explicit TFirmaLookup(QWidget* parent = nullptr);

    void SetFirmen(const QList<TFirmaEintrag>& firmen);
    const QList<TFirmaEintrag>& Firmen() const { return m_firmen; }

Q_SIGNALS:
    // The user chose a row of the list.
    void FirmaGewaehlt(const QString& name);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<TFirmaEintrag> m_firmen;
};

// A stored firm number that is not (or no longer) a firm goes back to "-1" and "keine Firma ausgewählt";
// a stored firm that exists shows its current name.
void CheckStoredFirma(TFirmaLookup* ed_firma, QLabel* ed_firmabez);

// The firm in ed_firma when it is one of the list's firms.
std::optional<TFirmaEintrag> ChosenFirma(const TFirmaLookup* ed_firma);
