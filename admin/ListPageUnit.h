#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TValdrona;

// The object names of a list page and its parts. With the stem "Repr" the
// buttons are NewReprSpeedButton, EditReprSpeedButton and DeleteReprSpeedButton,
// and the list ReprListView.
struct TListPageNames {
    const char* Page;
    const char* Group;
    QString Stem;
};

// The Swedish texts of a list page.
struct TListPageTexts {
    QString Group;            // the frame's caption
    QString NewHint;
    QString EditHint;
    QString DeleteHint;
    QString InUse;            // why the chosen row cannot be deleted
    QString DeleteQuestion;   // %1 is the display text of the row
};

// A settings page that lists stored objects of one kind and creates, edits and
// deletes them. Each change is stored at once. A row in use (the object's
// CanDelete) cannot be deleted: the page says why instead.
class TListPage : public QWidget {
    Q_OBJECT
public:
    // Fills the list again; called each time the page is brought up.
    virtual void Shown();
    void Fill();

protected:
    TListPage(const TListPageNames& names, const TListPageTexts& texts, const QStringList& headers,
              const QList<int>& widths);

    QTreeWidget* List() const { return m_list; }
    // The row of tool buttons, for a page's own controls in front of them.
    QHBoxLayout* Tools() const { return m_tools; }
    // The frame's layout, for a page's own controls below the list.
    QVBoxLayout* GroupLayout() const { return m_groupLayout; }
    QWidget* Group() const { return m_group; }
    TValdrona* FocusedObject() const;

    // Adds the rows; the list is empty when it is called.
    virtual void FillList(QTreeWidget* list) = 0;
    virtual TValdrona* ObjectOfRow(const QTreeWidgetItem* item) const = 0;
    virtual std::unique_ptr<TValdrona> NewObject() = 0;
    // Runs the editor; true when the object holds what is to be stored.
    virtual bool Edit(TValdrona& object) = 0;
    virtual void Store(TValdrona& object);
    // What the delete question calls the object.
    virtual QString RowName(TValdrona& object) const;
    // The chosen rows changed.
    virtual void Selected() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SelectionChanged();
    void EditClick();
    void NewClick();
    void DeleteClick();

    const TListPageTexts m_texts;
    QWidget* m_group;
    QToolButton* m_newButton;
    QToolButton* m_editButton;
    QToolButton* m_deleteButton;
    QTreeWidget* m_list;
    QLabel* m_inUseLabel;
    QHBoxLayout* m_tools;
    QVBoxLayout* m_groupLayout;
};
