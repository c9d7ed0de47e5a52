#include "core/ui/zellenformat.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <typeinfo>

namespace {

QString DatumZeitText(const QDateTime& t) {
    if (!t.isValid())
        return {};
    if (t.time() == QTime(0, 0))
        return t.date().toString(QStringLiteral("dd.MM.yyyy"));
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm"));
}

// Date-times as SQLite keeps them: "2024-03-05", "2024-03-05T10:00:00.000", "2024-03-05 10:00:00".
QDateTime IsoDatumZeit(const QString& text) {
    static const QRegularExpression iso(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([T ]\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?)?$"));
    if (!iso.match(text).hasMatch())
        return {};
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime(QDate::fromString(text.left(10), Qt::ISODate), QTime(0, 0));
    return t;
}

// Grids that keep Qt's own cell look are given the program's when they are first shown.
class TZellenFormatFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Polish)
            return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        if (!view || qobject_cast<QHeaderView*>(view))
            return false;
        QAbstractItemDelegate* d = view->itemDelegate();
        // Exactly Qt's own delegate: a form's delegate of its own, with or without a meta object, stays.
        if (d && typeid(*d) == typeid(QStyledItemDelegate)) {
            view->setItemDelegate(new TZellenFormat(view));
            if (d->parent() == view)
                d->deleteLater();
        }
        return false;
    }
};

} // namespace

QString ZellenText(const QVariant& wert, const QLocale& locale) {
    switch (wert.typeId()) {
    case QMetaType::QDate:
        return wert.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return DatumZeitText(wert.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return ZahlText(wert.toDouble(), locale);
    case QMetaType::QString: {
        const QDateTime t = IsoDatumZeit(wert.toString());
        if (t.isValid())
            return DatumZeitText(t);
        return wert.toString();
    }
    default:
        return {};
    }
}

QString ZahlText(double wert, const QLocale& locale) {
    // Amounts with their cents ("8,30", not "8,3"); a value with more places (a weight, a rate) keeps them.
    const QString kurz = locale.toString(wert, 'f', QLocale::FloatingPointShortest);
    const int komma = kurz.indexOf(locale.decimalPoint());
    if (komma >= 0 && kurz.size() - komma - 1 > 2)
        return kurz;
    return locale.toString(wert, 'f', 2);
}

QString TZellenFormat::displayText(const QVariant& value, const QLocale& locale) const {
    QString text = ZellenText(value, locale);
    if (text.isEmpty() && value.typeId() != QMetaType::QString)
        text = QStyledItemDelegate::displayText(value, locale);
    // what a cell shows is laid out whole, for its painting and for the sizing of its column
    // (QTableView::sizeHintForColumn): a value of a hundred million characters would take gigabytes
    if (text.size() > kZellenZeichen)
        text = text.left(kZellenZeichen) + QStringLiteral("…");
    return text;
}

void TZellenFormat::setEditorData(QWidget* editor, const QModelIndex& index) const {
    QStyledItemDelegate::setEditorData(editor, index);
    if (auto* datum = qobject_cast<QDateTimeEdit*>(editor))
        datum->setDisplayFormat(qobject_cast<QDateEdit*>(editor) ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yyyy hh:mm"));
}

void InstallZellenFormat() {
    static TZellenFormatFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new TZellenFormatFilter();
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}
