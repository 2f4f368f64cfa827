#pragma once
// The "Overlapping" dialog (template 161): the channels of the current pile in a list where
// each click toggles an item; the chosen ones are averaged into a new channel.
#include "common/LangDialog.h"

#include <QString>
#include <cstdint>
#include <vector>

class QListWidget;

namespace xoq {

class CAddDlg : public CLangDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 161;

    explicit CAddDlg(const QString& iniPath, QWidget* parent = nullptr);
    ~CAddDlg() override;

    int16_t m_nChannels = 0;            // set by the caller
    std::vector<int32_t> m_arrChosen;   // chosen channel indexes, in list order
    int32_t m_nChosen = 0;

public slots:
    // Refuses with message 52 while no channel is chosen.
    void accept() override;

protected:
    void OnInitDialog() override;

private:
    QListWidget* m_pList = nullptr;
};

}
