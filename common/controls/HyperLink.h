#pragma once
// A static text that paints its caption as an underlined link and opens its target when
// clicked. Only http and https targets are ever handed to the desktop.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>

class CHyperLink : public QLabel {
    Q_OBJECT
public:
    // How a target is opened; tests replace it. The default is QDesktopServices::openUrl.
    using Opener = std::function<bool(const QUrl&)>;
    static Opener setOpener(Opener opener);  // returns the previous one; empty restores the default

    explicit CHyperLink(QWidget* parent = nullptr);
    ~CHyperLink() override;

    // The owner sets caption, target and underline, then creates the window.
    bool Create(const QString& windowText, QWidget* parent);

    void SetURL(QString target);
    QString GetURL() const { return m_strTarget; }
    void SetUnderline(bool underline);
    bool GetUnderline() const { return m_bUnderline; }
    void SetLinkColours(QColor link, QColor visited);
    void MarkVisited(bool visited);
    bool IsVisited() const { return m_bVisited; }
    static QString OpenErrorText(uint32_t code);
    void ShowOpenError(uint32_t code);

    // The colour request of a static that paints itself: the text colour, and the underlined
    // font made once while underlining is on.
    QColor CtlColor();
    const QFont* UnderlineFont() const { return m_UnderlineFont.get(); }

    // True when target is an http or https address (the only ones a click opens).
    static bool IsOpenableLink(const QString& target);

    QString m_strCaption;

signals:
    void clicked();

protected:
    void PreSubclassWindow();
    void OnClicked();
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QColor m_crLink{0, 0, 238};
    QColor m_crVisited{85, 26, 139};
    bool m_bVisited = false;
    bool m_bUnderline = true;
    QString m_strTarget;
    std::unique_ptr<QFont> m_UnderlineFont;
    bool m_bPressed = false;
};
