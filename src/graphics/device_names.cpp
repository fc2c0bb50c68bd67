// Names of formats and gpu result codes for messages, and the bytes-per-pixel
// table of the memory estimates.
#include <utility>

#include "foundation/format.h"
#include "graphics/device_report.h"

using F = GxGpuFormat;

namespace {

// Turns gpu formats and result codes into text for logs and messages, and answers two memory
// questions: how many bytes a pixel of a format counts for, and how much video memory the adapter
// reports. The lookups are linear scans of constant tables that stop at the first match, so row
// order would matter only if a code were listed twice. Each lookup has its own answer for a code
// outside its table. Nothing here keeps state, and only the video-memory query calls the adapter.
struct FormatName {
    F format;
    const char16_t* name;
};

// clang-format off
constexpr FormatName kFormatNames[] = {
    {F::Unknown, u"D3DFMT_UNKNOWN"}, {F::R8G8B8, u"D3DFMT_R8G8B8"}, {F::A8R8G8B8, u"D3DFMT_A8R8G8B8"},
    {F::X8R8G8B8, u"D3DFMT_X8R8G8B8"}, {F::R5G6B5, u"D3DFMT_R5G6B5"}, {F::X1R5G5B5, u"D3DFMT_X1R5G5B5"},
    {F::A1R5G5B5, u"D3DFMT_A1R5G5B5"}, {F::A4R4G4B4, u"D3DFMT_A4R4G4B4"}, {F::R3G3B2, u"D3DFMT_R3G3B2"},
    {F::A8, u"D3DFMT_A8"}, {F::A8R3G3B2, u"D3DFMT_A8R3G3B2"}, {F::X4R4G4B4, u"D3DFMT_X4R4G4B4"},
    {F::A2B10G10R10, u"D3DFMT_A2B10G10R10"}, {F::A8B8G8R8, u"D3DFMT_A8B8G8R8"},
    {F::X8B8G8R8, u"D3DFMT_X8B8G8R8"}, {F::G16R16, u"D3DFMT_G16R16"}, {F::A2R10G10B10, u"D3DFMT_A2R10G10B10"},
    {F::A16B16G16R16, u"D3DFMT_A16B16G16R16"}, {F::A8P8, u"D3DFMT_A8P8"}, {F::P8, u"D3DFMT_P8"},
    {F::L8, u"D3DFMT_L8"}, {F::L16, u"D3DFMT_L16"}, {F::A8L8, u"D3DFMT_A8L8"}, {F::A4L4, u"D3DFMT_A4L4"},
    {F::V8U8, u"D3DFMT_V8U8"}, {F::Q8W8V8U8, u"D3DFMT_Q8W8V8U8"}, {F::V16U16, u"D3DFMT_V16U16"},
    {F::Q16W16V16U16, u"D3DFMT_Q16W16V16U16"}, {F::CxV8U8, u"D3DFMT_CxV8U8"}, {F::L6V5U5, u"D3DFMT_L6V5U5"},
    {F::X8L8V8U8, u"D3DFMT_X8L8V8U8"}, {F::A2W10V10U10, u"D3DFMT_A2W10V10U10"},
    {F::G8R8_G8B8, u"D3DFMT_G8R8_G8B8"}, {F::R8G8_B8G8, u"D3DFMT_R8G8_B8G8"}, {F::DXT1, u"D3DFMT_DXT1"},
    {F::DXT2, u"D3DFMT_DXT2"}, {F::DXT3, u"D3DFMT_DXT3"}, {F::DXT4, u"D3DFMT_DXT4"}, {F::DXT5, u"D3DFMT_DXT5"},
    {F::UYVY, u"D3DFMT_UYVY"}, {F::YUY2, u"D3DFMT_YUY2"}, {F::D16_LOCKABLE, u"D3DFMT_D16_LOCKABLE"},
    {F::D32, u"D3DFMT_D32"}, {F::D15S1, u"D3DFMT_D15S1"}, {F::D24S8, u"D3DFMT_D24S8"},
    {F::D24X8, u"D3DFMT_D24X8"}, {F::D24X4S4, u"D3DFMT_D24X4S4"}, {F::D32F_LOCKABLE, u"D3DFMT_D32F_LOCKABLE"},
    {F::D24FS8, u"D3DFMT_D24FS8"}, {F::D16, u"D3DFMT_D16"}, {F::VERTEXDATA, u"D3DFMT_VERTEXDATA"},
    {F::INDEX16, u"D3DFMT_INDEX16"}, {F::INDEX32, u"D3DFMT_INDEX32"}, {F::R16F, u"D3DFMT_R16F"},
    {F::G16R16F, u"D3DFMT_G16R16F"}, {F::A16B16G16R16F, u"D3DFMT_A16B16G16R16F"}, {F::R32F, u"D3DFMT_R32F"},
    {F::G32R32F, u"D3DFMT_G32R32F"}, {F::A32B32G32R32F, u"D3DFMT_A32B32G32R32F"},
};

// Pairs a result code with the Japanese sentence shown for it. The pointer refers to a string
// literal, which lives for the whole run and is never released.
struct ErrorText {
    GxGpuResult code;
    const char16_t* text;
};

// A code without a row is still reported, because GetErrorText then prints its number; a row is
// needed only to get a readable sentence. Success has a row too, so asking for the text of
// kGxGpuOk is valid.
constexpr ErrorText kErrorTexts[] = {
    {kGxGpuOk, u"エラーは発生していません"},
    {kGxGpuErrNotImpl, u"実装されていません。"},
    {kGxGpuErrNoInterface, u"利用可能なオブジェクトインターフェイスがありません。"},
    {kGxGpuErrFail, u"Direct3D サブシステム内でエラーが発生しました。"},
    {kGxGpuErrOutOfMemory, u"Direct3D が呼び出しを完了するための十分なメモリを割り当てることができませんでした。"},
    {kGxGpuErrInvalidArg, u"無効なパラメータが関数に渡されました。"},
    {kGxGpuErrOutOfVideoMemory, u"Direct3D が処理を行うのに十分なディスプレイメモリがありません。"},
    {kGxGpuErrWrongTextureFormat, u"テクスチャサーフェイスのピクセルフォーマットが無効です。"},
    {kGxGpuErrUnsupportedColorOperation, u"色値に対して指定されているテクスチャブレンディング処理を、デバイスがサポートしていません。"},
    {kGxGpuErrUnsupportedColorArg, u"色値に対して指定されているテクスチャブレンディング引数を、デバイスがサポートしていません。"},
    {kGxGpuErrUnsupportedAlphaOperation, u"アルファ チャンネルに対して指定されているテクスチャブレンディング処理を、デバイスがサポートしていません。"},
    {kGxGpuErrUnsupportedAlphaArg, u"アルファ チャンネルに対して指定されているテクスチャブレンディング引数を、デバイスがサポートしていません。"},
    {kGxGpuErrTooManyOperations, u"デバイスがサポートしている数より多くのテクスチャフィルタリング処理を、アプリケーションが要求しています。"},
    {kGxGpuErrConflictingTextureFilter, u"現在のテクスチャフィルタは同時に使えません。"},
    {kGxGpuErrUnsupportedFactorValue, u"デバイスが指定されたテクスチャ係数値をサポートしていません。"},
    {kGxGpuErrConflictingRenderState, u"現在設定されているレンダリング ステートは同時に使えません。"},
    {kGxGpuErrUnsupportedTextureFilter, u"デバイスが指定されたテクスチャフィルタをサポートしていません。"},
    {kGxGpuErrConflictingTexturePalette, u"現在のテクスチャは同時に使えません。パレットの共有ができません。"},
    {kGxGpuErrDriverInternalError, u"内部ドライバ エラー。"},
    {kGxGpuErrNotFound, u"要求された項目が見つかりませんでした。"},
    {kGxGpuErrMoreData, u"指定されたバッファサイズに保持できる以上のデータが存在します。"},
    {kGxGpuErrDeviceLost, u"デバイスは消失していますが現在リセットできません。レンダリングは不可能です。"},
    {kGxGpuErrDeviceNotReset, u"デバイスは消失していますが、現在リセットできます。"},
    {kGxGpuErrNotAvailable, u"このデバイスは問い合わせたテクニックをサポートしていません。"},
    {kGxGpuErrInvalidDevice, u"要求されたデバイスタイプが無効です。"},
    {kGxGpuErrInvalidCall, u"メソッドの呼び出しが無効です。例えばメソッドのパラメータが有効なポインタではありません。"},
    {kGxGpuErrCannotModifyIndexBuffer, u"インデックス バッファを変更できません。"},
    {kGxGpuErrInvalidMesh, u"メッシュが無効です。"},
    {kGxGpuErrCannotAttrSort, u"最適化テクニックとして、属性のソート (D3DXMESHOPT_ATTRSORT) はサポートされていません。"},
    {kGxGpuErrSkinningNotSupported, u"スキニングがサポートされていません。"},
    {kGxGpuErrTooManyInfluences, u"指定された影響が多すぎます。"},
    {kGxGpuErrInvalidData, u"データが無効です。"},
    {kGxGpuErrLoadedMeshHasNoData, u"メッシュにデータが含まれていません。"},
    {kGxGpuErrDuplicateNamedFragment, u"同じ名前のフラグメントが既に存在しています。"},
    {kGxGpuErrCannotRemoveLastItem, u"最後の項目が削除できません。"},
};
// clang-format on

}  // namespace

namespace GxGraphics {

// Builds a new string from the matching row. S8_LOCKABLE has no row, so it gives "ERROR" here
// although the byte table below knows it: the two lists are independent, and a new format has to
// be considered for each.
GxWString GetFormatName(GxGpuFormat format) {
    for (const FormatName& entry : kFormatNames) {
        if (entry.format == format) return entry.name;
    }
    return u"ERROR";
}

GxWString GetErrorText(GxGpuResult code) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code) return entry.text;
    }
    // Keeps the number in the message so that an unlisted code can still be looked up: 0x12345678
    // ends as "(code:0x12345678)". The cast hands %x an unsigned 32-bit value.
    return GxFormatString(u"未知のエラーです。(code:0x%x)", static_cast<uint32_t>(code));
}

}  // namespace GxGraphics

uint32_t GxD3DFormatBytesPerPixel(GxGpuFormat format) {
    // The engine's own estimate, which differs from the gpu layer's exact
    // sizes (24-bit, packed YUV and block formats all count 4 here).
    // clang-format off
    constexpr struct { F format; uint32_t bytes; } kSizes[] = {
        {F::R3G3B2, 1}, {F::A8, 1}, {F::P8, 1}, {F::L8, 1}, {F::A4L4, 1}, {F::S8_LOCKABLE, 1},
        {F::R5G6B5, 2}, {F::X1R5G5B5, 2}, {F::A1R5G5B5, 2}, {F::A4R4G4B4, 2}, {F::A8R3G3B2, 2},
        {F::X4R4G4B4, 2}, {F::A8P8, 2}, {F::A8L8, 2}, {F::V8U8, 2}, {F::L6V5U5, 2}, {F::D16_LOCKABLE, 2},
        {F::D15S1, 2}, {F::D16, 2}, {F::L16, 2}, {F::INDEX16, 2}, {F::R16F, 2},
        {F::A16B16G16R16, 8}, {F::VERTEXDATA, 8}, {F::Q16W16V16U16, 8}, {F::A16B16G16R16F, 8},
        {F::G32R32F, 8}, {F::A32B32G32R32F, 16},
    };
    // clang-format on
    for (const auto& entry : kSizes) {
        if (entry.format == format) return entry.bytes;
    }
    // Ordinary four-byte formats such as A8R8G8B8 and D24S8 end here, so they need no row. Unknown
    // gets 4 as well: the result is never zero and does not tell whether a format is valid.
    return 4;
}

GxGpuResult GxGetVideoMemory(GxGpuAdapterProvider& adapter, uint32_t* megabytes) {
    uint32_t value = 0;
    const GxGpuResult result = adapter.GetVideoMemory(0, &value);
    // A caller that wants only the status may pass null. On failure the output is set to 0, so it
    // never keeps an earlier value.
    if (megabytes) *megabytes = GxGpuSucceeded(result) ? value : 0;
    // A query that succeeds with 0 counts as a failure: 512 gives kGxGpuOk, 0 gives kGxGpuErrFail.
    // The adapter's own error code is not passed on, so callers can only tell success from
    // failure.
    return GxGpuSucceeded(result) && value != 0 ? kGxGpuOk : kGxGpuErrFail;
}
