// The forms and dialogs through which the designer edits an element: its
// text, font, 3D effects, field, counter, symbol, picture, address layout,
// return address and barcode settings. Each asks the user, then sets the
// element's properties; the elements themselves show no window.
#pragma once

namespace design {

class TGBaseLabel;
class TGPLabel;
class TGPDLabel;
class TGCounterLabel;
class TGSymbolLabel;
class TGMultiLineBaseLabel;
class TGMultiLineLabel;
class TGDMultiLineLabel;
class TGDMultiLineAddressLabel;
class TGReturnAddressLabel;
class TGImage;
class TGIntelligentMailBarCode;
class TGSymbolBarCode;

// The font dialog; free text then fits itself to the new font.
void ChooseFont(TGBaseLabel& element);
void ChooseFont(TGMultiLineBaseLabel& element);
// The 3D effects form; true when it closed with Ok.
bool EditEffects(TGBaseLabel& element);
// The text entry form; on Ok the new caption, then AutoSize.
void EditText(TGPLabel& element);
// The multi-line text editor; true when it closed with Ok.
bool EditText(TGMultiLineLabel& element);
// The field selection form over the panel's visible character fields, or its memo fields.
void ChooseField(TGPDLabel& element);
void ChooseMemoField(TGDMultiLineLabel& element);
// The counter settings form; true when it closed with Ok.
bool EditSettings(TGCounterLabel& element);
// The symbol selector; true when it closed with Ok.
bool SelectSymbol(TGSymbolLabel& element);
// The address layout form; true when it closed with Ok.
bool EditLayout(TGDMultiLineAddressLabel& element);
// The "Return Address" form; the new lines show at once.
bool EditReturnAddress(TGReturnAddressLabel& element);
// "Load Image From Disk": the image browser, then the chosen file.
void LoadImageFromDisk(TGImage& element);
// The barcode dialog; true when it closed with Ok. Ok also keeps the
// Intelligent Mail identifiers as the defaults of new barcodes.
bool EditSettings(TGIntelligentMailBarCode& element);
bool EditSettings(TGSymbolBarCode& element);

}  // namespace design
