#!/bin/sh
# Writes the PPD of the PelorinTrays test queue to standard output.
#
# A PDF printer (the backend receives PDF after CUPS' pdftopdf) with five
# sizes, three trays, a colour and a duplex option, and hardware margins that
# differ on every side: left 12, bottom 20, right 9, top 28 points. Copies
# are the printer's (cupsManualCopies False): the backend gets the document
# once and the count among its arguments. JISB5 is 518 x 727, as cups-pdf has it.
set -eu

left=12 bottom=20 right=9 top=28

cat <<'HEAD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: UTF-8
*PCFileName: "PELTRAYS.PPD"
*Manufacturer: "Pelorin"
*Product: "(Pelorin Trays)"
*ModelName: "Pelorin Trays"
*ShortNickName: "Pelorin Trays"
*NickName: "Pelorin Trays test printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsManualCopies: False
*cupsFilter2: "application/vnd.cups-pdf application/pdf 0 -"
*OpenGroupTable: General/General
HEAD

# name, text, width, height (points)
sizes='A4|A4|595|842
Letter|US Letter|612|792
JISB5|B5 (JIS)|518|727
Postcard|Hagaki|283|420
A3|A3|842|1191'

each_size() {
  printf '%s\n' "$sizes" | while IFS='|' read -r name text w h; do
    "$@" "$name" "$text" "$w" "$h"
  done
}
invocation() { printf '*%s %s/%s: "<</PageSize[%s %s]/ImagingBBox null>>setpagedevice"\n' "$1" "$2" "$3" "$4" "$5"; }
area() { printf '*ImageableArea %s/%s: "%s %s %s %s"\n' "$1" "$2" "$left" "$bottom" "$(($3 - right))" "$(($4 - top))"; }
dimension() { printf '*PaperDimension %s/%s: "%s %s"\n' "$1" "$2" "$3" "$4"; }

echo '*OpenUI *PageSize/Media Size: PickOne'
echo '*OrderDependency: 10 AnySetup *PageSize'
echo '*DefaultPageSize: A4'
each_size invocation PageSize
echo '*CloseUI: *PageSize'
echo '*OpenUI *PageRegion/Media Size: PickOne'
echo '*OrderDependency: 10 AnySetup *PageRegion'
echo '*DefaultPageRegion: A4'
each_size invocation PageRegion
echo '*CloseUI: *PageRegion'
echo '*DefaultImageableArea: A4'
each_size area
echo '*DefaultPaperDimension: A4'
each_size dimension

cat <<'TAIL'
*OpenUI *InputSlot/Paper Source: PickOne
*OrderDependency: 20 AnySetup *InputSlot
*DefaultInputSlot: Upper
*InputSlot Upper/上段トレイ: "<</MediaPosition 0>>setpagedevice"
*InputSlot Lower/下段トレイ: "<</MediaPosition 1>>setpagedevice"
*InputSlot Manual/手差し: "<</MediaPosition 2/ManualFeed true>>setpagedevice"
*CloseUI: *InputSlot
*OpenUI *ColorModel/Color Mode: PickOne
*OrderDependency: 30 AnySetup *ColorModel
*DefaultColorModel: RGB
*ColorModel RGB/Color: "<</cupsColorOrder 0/cupsColorSpace 1/cupsBitsPerColor 8>>setpagedevice"
*ColorModel Gray/Grayscale: "<</cupsColorOrder 0/cupsColorSpace 0/cupsBitsPerColor 8>>setpagedevice"
*CloseUI: *ColorModel
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 40 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long-Edge (Portrait): "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short-Edge (Landscape): "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
*CloseGroupTable: General
*DefaultResolution: 600dpi
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
*Font Courier-Bold: Standard "(002.004S)" Standard ROM
*Font Helvetica: Standard "(001.006S)" Standard ROM
*Font Times-Roman: Standard "(001.007S)" Standard ROM
TAIL
