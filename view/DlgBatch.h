#pragma once
// The "Batch Process" dialog (template 178): twelve check boxes, one per group of pile-header
// fields that the batch copies from the open pile to the project's other pile files. It opens
// with the flags of the settings record and stores them there on OK.
#include "common/LangDialog.h"
#include <QString>
#include <array>

namespace xoq {

class CIniData;

class CDlgBatch : public CLangDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 178;
    static constexpr int kGroups = 12;
    // The box of each flag, in flag order.
    static const std::array<int, kGroups> kBoxIds;

    explicit CDlgBatch(const QString& iniPath, QWidget* parent = nullptr);
    ~CDlgBatch() override;


    std::array<int, kGroups> m_nFlags{};  // 0 or 1 by group; only Analysis Parameters at first
    CIniData* m_pSettings = nullptr;

public slots:
    // Refuses with message 57 while no box is ticked.
    void accept() override;

protected:
    // The boxes from the settings.
    void OnInitDialog() override;
};

}
