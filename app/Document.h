#pragma once
// The document side of document/view: a plain object that keeps its views behind an
// interface and tells them of every change. No widget code here.
#include "CmdTarget.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace xoq {

class CDocument;

// What the document needs of a view.
class CDocView {
public:
    virtual ~CDocView() = default;
    // The first update after the view's creation (the document has been updated before).
    virtual void OnInitialUpdate() = 0;
    // Every later change of the document; sender is the view that caused it, or nullptr.
    virtual void OnUpdate(CDocView* sender, intptr_t hint) = 0;
    // The view's own commands, offered first while it is the active view.
    virtual CCmdTarget* CommandTarget() = 0;
    CDocument* GetDocument() const { return m_pDocument; }

private:
    friend class CDocument;
    CDocument* m_pDocument = nullptr;
};

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // Views, in the order they were added.
    void AddView(CDocView* view);
    void RemoveView(CDocView* view);
    const std::vector<CDocView*>& Views() const { return m_views; }
    // Calls OnUpdate of every view except sender, in order.
    void UpdateAllViews(CDocView* sender, intptr_t hint = 0);

    const QString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_strPathName; }
    // The framework also puts the path into its own recent-file list.
    virtual void SetPathName(const QString& path, bool addToMru = true);

    // Told after every UpdateAllViews and title change (the main window refreshes its
    // command states and caption).
    void SetChangeObserver(std::function<void()> observer) { m_observer = std::move(observer); }

    // The framework's emptying of the document; the program's document keeps its contents.
    virtual void DeleteContents() {}

protected:
    // Told at the start of every UpdateAllViews: what the views are about to show.
    virtual void ViewsTold() {}
    void NotifyChange()
    {
        if (m_observer)
            m_observer();
    }

private:
    std::vector<CDocView*> m_views;
    QString m_strTitle;
    QString m_strPathName;
    std::function<void()> m_observer;
};

}
