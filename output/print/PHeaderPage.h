#pragma once
// The Header and Footer page of the print setup: the page number, the two bands and their
// font.
#include "PrintSetPage.h"

namespace xoq {

class CFontCombo;

class CPHeaderPage : public CPrintSetPage {
    Q_OBJECT
public:
    static constexpr int IDD = 170;
    static constexpr int kTextLimit = 200;  // characters of a header or footer text
    static constexpr int kFontLimit = 20;

    CPHeaderPage(const QString& iniPath, int languageFlag, QWidget* parent = nullptr);

    bool ReadValues() override;
    void StoreValues() override;
    void SetDefaults() override;
    void EnableControls();
    static const std::vector<PrintSetField>& Fields();

    QString m_strDefaultHeader;
    QString m_strDefaultFooter;

    int m_bPageNumber = 1, m_nPageNumberPos = 0, m_nPageNumberFormat = 0, m_nFirstPageNumber = 1;
    int m_bHeader = 1, m_nHeaderAlign = 0, m_nHeaderHeight = 5;
    QString m_strHeader;
    int m_bFooter = 1, m_nFooterAlign = 0, m_nFooterHeight = 5;
    QString m_strFooter;
    QString m_strFont;

protected:
    void OnInitDialog() override;

private:
    void buildControls();
    int* Value(int ctrl) override;
    void ReadChoices();
    void ShowChoices();
    void ShowValues();
    void OnSwitch(bool showAfter);
    QString DefaultFont() const;

    CFontCombo* m_pFont = nullptr;
};

}
