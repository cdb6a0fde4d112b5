// Names of the main window's commands: menu entries by their menu names,
// toolbar buttons by their key texts. Code below the main window names a
// command only through these constants; the main window checks at start-up
// that each one exists and that every entry is bound to exactly one handler.
#pragma once

#include <QLatin1String>
#include <array>

// Gives each command a typed name, so that code refers to a constant and a mistyped one fails to
// compile. A key is only a pointer to its text: it is cheap to pass by value, holds no state and
// knows nothing of the command's handler. Each constant below is spelled exactly like its text,
// and that text is what identifies the command. A bare string does not convert to a key, so a call
// such as SetCommandEnabled has to be given one of these constants or an explicitly built key.
struct CommandKey {
    // Not owned and not copied: the text has to outlive the key. The string literals used below
    // last for the whole run.
    const char *name;

    // Wraps the pointer without copying. The text is read as Latin-1, so names have to stay within
    // that character set.
    QLatin1String text() const { return QLatin1String(name); }
    // Compares the characters and not the pointers, so two keys built separately from the same
    // text are equal. Case counts.
    friend bool operator==(CommandKey a, CommandKey b) { return a.text() == b.text(); }
};

namespace cmd {
// ファイル
inline constexpr CommandKey mnuNew{"mnuNew"};
// The constants are inline, so every source file that includes this header shares one object for
// each of them.
inline constexpr CommandKey mnuForm{"mnuForm"};
inline constexpr CommandKey mnuOpen1{"mnuOpen1"};
// The spelling is part of the key. Changing the text here alone would leave it naming a different
// command from the one registered under the old text.
inline constexpr CommandKey mnuFormAj{"mnuFormAj"};
inline constexpr CommandKey mnuPic{"mnuPic"};
inline constexpr CommandKey mnuFkes{"mnuFkes"};
inline constexpr CommandKey mnuOpen2{"mnuOpen2"};
inline constexpr CommandKey mnuText{"mnuText"};
inline constexpr CommandKey mnuCGdel{"mnuCGdel"};
inline constexpr CommandKey mnuArea{"mnuArea"};
inline constexpr CommandKey mnuPre{"mnuPre"};
// mnuPrint, mnuPrint2 and Print are three different keys; a state set for one says nothing about
// the other two.
inline constexpr CommandKey mnuPrint{"mnuPrint"};
inline constexpr CommandKey mnuPDF{"mnuPDF"};
inline constexpr CommandKey mnuCalSheet{"mnuCalSheet"};
inline constexpr CommandKey mnuDataFile{"mnuDataFile"};
inline constexpr CommandKey mnuDataOff{"mnuDataOff"};
inline constexpr CommandKey mnuEnd{"mnuEnd"};
// 表示
inline constexpr CommandKey mnuSnap{"mnuSnap"};
inline constexpr CommandKey mnuGrid1{"mnuGrid1"};
// The underscore stands in the text as well, since an identifier cannot hold a decimal point and
// both are kept alike.
inline constexpr CommandKey mnuGrid2_5{"mnuGrid2_5"};
inline constexpr CommandKey mnuGrid5{"mnuGrid5"};
inline constexpr CommandKey mnuGrid10{"mnuGrid10"};
// オプション
inline constexpr CommandKey mnuShape{"mnuShape"};
inline constexpr CommandKey mnuTateChuYoko{"mnuTateChuYoko"};
inline constexpr CommandKey mnuMiddle{"mnuMiddle"};
inline constexpr CommandKey mnuW_n{"mnuW_n"};
inline constexpr CommandKey mnuW_i{"mnuW_i"};
inline constexpr CommandKey mnuShowBar{"mnuShowBar"};
inline constexpr CommandKey mnuNotShowBar{"mnuNotShowBar"};
inline constexpr CommandKey mnuDefault{"mnuDefault"};
inline constexpr CommandKey mnuUser{"mnuUser"};
inline constexpr CommandKey mnuVisible{"mnuVisible"};
inline constexpr CommandKey mnuNotVisi{"mnuNotVisi"};
// The preview's own menu bar entries
inline constexpr CommandKey mnuPrint2{"mnuPrint2"};
inline constexpr CommandKey mnuZoom{"mnuZoom"};
inline constexpr CommandKey mnuZoomout{"mnuZoomout"};
inline constexpr CommandKey mnuReturn{"mnuReturn"};
// ヘルプ
inline constexpr CommandKey mnuCon{"mnuCon"};
inline constexpr CommandKey mnuAbout{"mnuAbout"};
// The text box menu "文字の修飾"
inline constexpr CommandKey mnuFont{"mnuFont"};
inline constexpr CommandKey mnu0{"mnu0"};
// The digits are only part of the name; no code here reads an angle from them.
inline constexpr CommandKey mnu270{"mnu270"};
inline constexpr CommandKey mnu180{"mnu180"};
inline constexpr CommandKey mnu90{"mnu90"};
inline constexpr CommandKey mnuCustum{"mnuCustum"};
inline constexpr CommandKey mnuPlacement{"mnuPlacement"};
inline constexpr CommandKey mnuCancel{"mnuCancel"};
// The picture menu "画像選択"
inline constexpr CommandKey mnuPicFromFile{"mnuPicFromFile"};
inline constexpr CommandKey mnuPicFromClip{"mnuPicFromClip"};
inline constexpr CommandKey mnuFromScanner{"mnuFromScanner"};

// Toolbar1
inline constexpr CommandKey New{"New"};
inline constexpr CommandKey Scan{"Scan"};
inline constexpr CommandKey Open_F{"Open_F"};
// Toolbar keys have no mnu prefix, which keeps them apart from menu keys in the one namespace:
// Print beside mnuPrint, Help beside mnuHelp.
inline constexpr CommandKey FormAjust{"FormAjust"};
inline constexpr CommandKey Close_F{"Close_F"};
inline constexpr CommandKey Del_F{"Del_F"};
inline constexpr CommandKey Open_C{"Open_C"};
inline constexpr CommandKey Close_C{"Close_C"};
inline constexpr CommandKey Del_C{"Del_C"};
inline constexpr CommandKey Limit{"Limit"};
inline constexpr CommandKey Preview{"Preview"};
inline constexpr CommandKey Print{"Print"};
inline constexpr CommandKey toPDF{"toPDF"};
inline constexpr CommandKey Help{"Help"};
inline constexpr CommandKey About{"About"};
inline constexpr CommandKey End{"End"};
// Toolbar2
inline constexpr CommandKey Text{"Text"};
inline constexpr CommandKey LeftAjust{"LeftAjust"};
inline constexpr CommandKey TopAjust{"TopAjust"};
inline constexpr CommandKey Manual{"Manual"};
inline constexpr CommandKey Figure{"Figure"};
inline constexpr CommandKey Picture{"Picture"};
inline constexpr CommandKey Idou{"Idou"};
inline constexpr CommandKey Erease{"Erease"};
// Capitalised, so it does not clash with the C++ keyword return.
inline constexpr CommandKey Return{"Return"};
inline constexpr CommandKey AllMove{"AllMove"};

// Menus that hold entries but run nothing themselves.
inline constexpr CommandKey mnuFile{"mnuFile"};
inline constexpr CommandKey mnuView{"mnuView"};
inline constexpr CommandKey mnuGridStep{"mnuGridStep"};
inline constexpr CommandKey mnuOption{"mnuOption"};
inline constexpr CommandKey mnuHelp{"mnuHelp"};
}  // namespace cmd
