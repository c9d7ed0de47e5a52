#pragma once

#include "core/report/report_template.h"

#include <QPointer>
#include <QDialog>
#include <QGraphicsRectItem>

class QComboBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class Tfrm_reportdesigner;

// An element on the designer's page: moved with the mouse, resized at its lower right corner.
class TDesignElementItem : public QGraphicsRectItem {
public:
    TDesignElementItem(Tfrm_reportdesigner* form, TElementDef* def, double scale, QGraphicsItem* parent);
    TElementDef* Def() const { return m_def; }
    void SyncFromDef();  // after a property changed

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void paint(QPainter* p, const QStyleOptionGraphicsItem* o, QWidget* w) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;

private:
    QPointF Origin() const;  // band-relative millimetres of the parent's top left corner
    Tfrm_reportdesigner* m_form;
    TElementDef* m_def;
    double m_scale;
    bool m_resizing = false;
    bool m_syncing = false;
};

// The template designer: bands and their elements on a page, a structure tree, and the properties and
// bindings of the chosen element or band. Element names that come from the file cannot be changed: the
// report code reaches its elements by them.
class Tfrm_reportdesigner : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_reportdesigner(QWidget* parent = nullptr);
    ~Tfrm_reportdesigner() override;

    // Opens a template; a broken or missing file is reported through the prompt service and gives false.
    bool Open(const QString& path);
    bool Save();  // to the opened file
    bool SaveAs(const QString& path);

    const TReportTemplate& Template() const { return m_tpl; }
    const QString& FileName() const { return m_file; }
    bool Modified() const { return m_modified; }

    // Selection and the commands behind the buttons, for the buttons and for tests.
    bool SelectElement(const QString& name);
    void SelectBand(int index);
    TElementDef* SelectedElement() const { return m_selElement; }
    TDesignElementItem* ItemOf(const QString& name) const;
    TElementDef* AddElement(TElementKind kind);  // into the selected band (or the band of the selected element)
    bool DeleteSelected();
    // Sets a property of the selection by its row caption in the property table ("Links", "Feld", ...).
    bool SetProperty(const QString& caption, const QString& value);

    QPushButton* btn_oeffnen;
    QPushButton* btn_speichern;
    QComboBox* cb_elementart;
    QPushButton* btn_hinzufuegen;
    QPushButton* btn_loeschen;
    QLabel* lbl_datei;
    QTreeWidget* tv_struktur;
    QGraphicsView* gv_seite;
    QTableWidget* tw_eigenschaften;

    static constexpr double kScale = 4.0;  // pixels per millimetre on the designer's page

public Q_SLOTS:
    void btn_oeffnenClick();
    void btn_speichernClick();
    void btn_hinzufuegenClick();
    void btn_loeschenClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    friend class TDesignElementItem;
    bool ConfirmClose();
    void Rebuild();
    void FillTree();
    void FillProperties();
    void PropertyEdited(int row, int column);
    void ElementMoved(TElementDef* def);
    void SceneSelectionChanged();
    void TreeSelectionChanged();
    int BandOfElement(const TElementDef* def) const;
    QString UniqueName(TElementKind kind) const;

    TReportTemplate m_tpl;
    QString m_file;
    bool m_modified = false;
    QGraphicsScene* m_scene;
    QList<TDesignElementItem*> m_items;
    QList<double> m_bandTop;  // scene y of each band's content
    TElementDef* m_selElement = nullptr;
    int m_selBand = -1;
    QSet<QString> m_lockedNames;  // names from the file
    bool m_filling = false;
};

extern QPointer<Tfrm_reportdesigner> frm_reportdesigner;
