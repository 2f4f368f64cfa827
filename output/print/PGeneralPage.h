#pragma once
// The General page of the print setup: margins, paper, the layout of the blocks and what is
// printed.
#include "PrintSetPage.h"

#include <cstdint>

class QButtonGroup;
class QComboBox;

namespace xoq {

class CPGeneralPage : public CPrintSetPage {
    Q_OBJECT
public:
    static constexpr int IDD = 169;

    CPGeneralPage(const QString& iniPath, int languageFlag, QWidget* parent = nullptr);

    bool ReadValues() override;
    void StoreValues() override;
    void SetDefaults() override;
    // Width and height of A4 and B5 for the orientation; custom paper keeps them.
    void UpdatePaperSize();
    static const std::vector<PrintSetField>& Fields();

    int16_t m_nProjectState = 0;  // the document's ProjectState; NoProject (0) when none is open
    int16_t m_nValidPiles = 0;    // valid pile files of the open project

    // The page's copies.
    int m_nMarginTop = 20, m_nMarginBottom = 15, m_nMarginLeft = 20, m_nMarginRight = 15;
    int m_nGutter = 5, m_nGutterPos = 0, m_nPaper = 0, m_nOrientation = 0;
    int m_nPaperWidth = 210, m_nPaperHeight = 297;
    int m_nRows = 5, m_nColumns = 1, m_nRowSpacing = 2, m_nColumnSpacing = 2, m_nCurveWidth = 1;
    int m_nRange = 0;
    int m_bWaveform = 1, m_bSpectrum = 0, m_bSummaryTable = 0, m_bDefectsDiagram = 0;
    int m_bXGrid = 0, m_bYGrid = 0, m_bSelectedOnly = 1, m_bPileShape = 1;

protected:
    void OnInitDialog() override;

private:
    void buildControls();
    int* Value(int ctrl) override;
    // The lists, radio groups and check boxes, which cannot fail.
    void ReadChoices();
    void ShowChoices();
    void ShowValues();
    void ShowPaperSize();
    void OnOrientation();
    void OnPaperChanged();
    void OnAllPiles();
    void OnCurrentPile();
    void OnPileShape();

    QComboBox* m_pGutterPos = nullptr;
    QComboBox* m_pPaper = nullptr;
    QButtonGroup* m_pOrientation = nullptr;
    QButtonGroup* m_pRange = nullptr;
};

}
