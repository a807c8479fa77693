#pragma once
// TLightSourceSetupFolder: the modal folder "Light Source" in which a light
// source is edited on five pages, read from a .srl file or imported from a
// DXF drawing, and saved. It works on a copy of its own; the test object
// that names the file saved reads it again.

#include <array>
#include <memory>

#include "core/str.h"
#include "ui/folders.h"

class TLightSource;
class TLightSourceChooseDlg;
class TLightSourceSetupFolder;
class TLightSourceSetupTypeDlg;
class TLightSourceSetupLimitDlg;
class TLightSourceSetupScreenDlg;
class TLightSourceSetupWaveLenghtDlg;
class TLightSourceSetupMessageDlg;
class TOpticalSystem;

// A page of the folder: StoreToSource takes the page into the folder's
// source, LoadFromSource fills the page from it; both return 1.
class TLightSourceSetupPage : public TBookMarkDlg {
public:
    TLightSourceSetupPage(TLightSourceSetupFolder* folder, const char* resource);
    virtual int StoreToSource() = 0;
    virtual int LoadFromSource() = 0;

protected:
    TLightSource& Source() const;
    TLightSourceSetupFolder* Folder;
};

class TLightSourceSetupFolder : public TBookMarkFolder {
public:
    // system: the system being edited (its folder starts the choosers);
    // testObject: the light-source test object whose file is edited, or null.
    TLightSourceSetupFolder(TWindow* parent, TOpticalSystem* system, TLightSourceChooseDlg* testObject);
    ~TLightSourceSetupFolder() override;

    void SetupWindow() override;
    virtual int StorePages();
    virtual int LoadPages();

    void CmOpen();
    void CmSave();
    void CmSaveAs();
    void CmCancel() override;
    void CmHelp();
    void UpdateCaption();

    TLightSource& Source() const { return *source_; }
    TLightSourceSetupTypeDlg* TypePage() const { return type_; }
    TLightSourceSetupLimitDlg* LimitPage() const { return limit_; }
    TLightSourceSetupScreenDlg* ScreenPage() const { return screen_; }
    TLightSourceSetupWaveLenghtDlg* WaveLenghtPage() const { return wave_; }
    TLightSourceSetupMessageDlg* MessagePage() const { return message_; }

    STRING FileName;

private:
    // The pages in tab order.
    std::array<TLightSourceSetupPage*, 5> Pages() const;
    void NewSource();
    // The source written to FileName; a failed write is reported. The test
    // object that names the file reads it again.
    void WriteSource();
    STRING SystemDirectory() const;

    TWindow* parent_;
    TOpticalSystem* system_;
    TLightSourceChooseDlg* testObject_;
    TLightSourceSetupTypeDlg* type_;
    TLightSourceSetupLimitDlg* limit_;
    TLightSourceSetupScreenDlg* screen_;
    TLightSourceSetupWaveLenghtDlg* wave_;
    TLightSourceSetupMessageDlg* message_;
    std::unique_ptr<TLightSource> source_;

    DECLARE_RESPONSE_TABLE(TLightSourceSetupFolder);
};

// The extension of path's file name, compared with case: "srl", "dxf".
bool HasExtension(const STRING& path, const char* extension);
