// A drop from Explorer on the settings tree: of the files the data object carries, the first
// one is taken; a data object without a file list gives none.
#include "app/dlg_settings.h"

#include <gtest/gtest.h>

#include <objidl.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A data object as Explorer hands one over: the files as CF_HDROP (wide names), nothing else.
class TFileDrop final : public IDataObject {
public:
    // Lays out one CF_HDROP block: the DROPFILES header, then every name with its own terminating
    // null, then one more null that ends the list. Two files "A" and "B" give A, null, B, null,
    // null after the header; no files leave just the single null.
    explicit TFileDrop(const std::vector<std::wstring>& files) {
        std::wstring list;
        for (const std::wstring& f : files)
            list += f + L'\0';
        list += L'\0';
        FBytes.resize(sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
        DROPFILES header{};
        // The names are found by this byte offset from the start of the block, so it has to equal
        // the header size that the second memcpy skips.
        header.pFiles = sizeof(DROPFILES);
        header.fWide = TRUE;
        std::memcpy(FBytes.data(), &header, sizeof(header));
        std::memcpy(FBytes.data() + sizeof(header), list.data(), list.size() * sizeof(wchar_t));
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *object = static_cast<IDataObject*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The count is constant because the object lives on the test's stack: Release must not delete
    // it, and QueryInterface can hand out the pointer without counting.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        // tymed is a set of flags, so a caller that also accepts other media is still served as
        // long as global memory is among them.
        if (format->cfFormat != CF_HDROP || !(format->tymed & TYMED_HGLOBAL))
            return DV_E_FORMATETC;
        // Each call makes a fresh copy, since the receiver of the medium owns the handle and frees
        // it. GHND memory is movable, so it must be locked to get a pointer for the copy.
        HGLOBAL memory = GlobalAlloc(GHND, FBytes.size());
        std::memcpy(GlobalLock(memory), FBytes.data(), FBytes.size());
        GlobalUnlock(memory);
        *medium = {};
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        return format->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

private:
    std::vector<char> FBytes;
};

TEST(SettingsDrop, TakesTheFirstOfTheDroppedFiles) {
    TFileDrop three({L"C:\\Tools\\Editor.exe", L"C:\\Tools\\Viewer.exe", L"D:\\Music\\Player.exe"});
    EXPECT_EQ(FirstDroppedFile(&three), "C:\\Tools\\Editor.exe");
    // An empty list still offers CF_HDROP, so this takes a different way to the empty result than
    // the null object below.
    TFileDrop none({});
    EXPECT_EQ(FirstDroppedFile(&none), "");
    EXPECT_EQ(FirstDroppedFile(nullptr), "");
}

} // namespace
