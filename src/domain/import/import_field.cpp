/*
 * Holds the constant tables by which a sheet's header row is matched to import fields, one for
 * products and one for parties. Each row ties a key to its word list and says whether the field is
 * required. ImportFields::of hands a table to normalFields, and matchHeaders then reduces a header
 * to a bare word and takes the first field in table order that lists it and has no column yet.
 * Words are compared whole, so a spelling absent from the lists leaves its column unmapped.
 */
#include "domain/import/import_field.h"

#include <array>

namespace tamvio::domain::import {

namespace {

using Words = std::string_view[];

// Product header words.
constexpr Words pName{"name", "itemname", "productname", "item", "product", "itemdescription",
                      "नाम", "सामान", "वस्तु", "सामानकानाम", "उत्पाद"};
constexpr Words pUnit{"unit", "units", "uom", "इकाई", "यूनिट"};
constexpr Words pSalePrice{"saleprice", "sellingprice", "price", "rate", "salesprice", "salerate",
                           "बिक्रीमूल्य", "रेट", "दाम", "कीमत"};
// `taxtype` fits here because yesNo also reads cells such as "Without tax"; a blank cell counts as
// tax included.
constexpr Words pWithTax{"withtax", "taxincluded", "inclusiveoftax", "pricewithtax", "inclusive", "taxtype", "टैक्ससहित"};
constexpr Words pGst{"gst", "gstrate", "tax", "taxrate", "gstpercent", "जीएसटी"};
constexpr Words pHsn{"hsn", "hsnsac", "hsncode", "sac", "saccode"};
constexpr Words pBarcode{"barcode", "itemcode", "code", "ean", "productcode", "बारकोड"};
constexpr Words pCategory{"category", "group", "itemcategory", "श्रेणी"};
constexpr Words pBrand{"brand", "brandname", "make", "company", "ब्रांड", "कंपनी"};
constexpr Words pMrp{"mrp", "maximumretailprice", "एमआरपी"};
constexpr Words pPurchasePrice{"purchaseprice", "costprice", "cost", "buyprice", "purchaserate", "खरीदमूल्य"};
constexpr Words pStock{"stock", "stocknow", "openingstock", "qty", "quantity", "openingquantity", "currentstock",
                       "स्टॉक", "मात्रा"};
constexpr Words pLowStock{"lowstock", "minstock", "minimumstock", "runninglow", "reorderlevel", "lowstockalert"};
constexpr Words pDescription{"description", "details", "विवरण"};
// A filled cell here wins over one in the unit column; with both blank the row falls back to pcs.
constexpr Words pBaseUnit{"baseunit", "primaryunit", "mainunit", "बड़ीइकाई"};
constexpr Words pSecondaryUnit{"secondaryunit", "secondunit", "subunit", "alternateunit", "smallunit"};
// How many secondary units make one base unit, which must be above 1: 12 pieces to a box is read
// as 12000 thousandths.
constexpr Words pSecondaryRate{"secondaryinonebase", "secondaryperbase", "conversionrate", "conversion",
                               "conversionfactor", "unitsperbase"};
constexpr Words pGranularUnit{"granularunit", "thirdunit"};
// Multiplies with the secondary rate: 10 strips to a box and 15 tablets to a strip give 10000 x
// 15000 / 1000 = 150000, or 150 tablets to a box.
constexpr Words pGranularRate{"granularinonesecondary", "granularpersecondary"};
// A filled batch cell turns a repeated product name into one more batch of that product's first
// row.
constexpr Words pBatch{"batchno", "batch", "batchnumber", "lotno", "lot", "बैच"};
constexpr Words pExpiry{"expiry", "expirydate", "exp", "expdate", "bestbefore", "एक्सपायरी"};
constexpr Words pBatchMrp{"batchmrp"};
constexpr Words pBatchStock{"batchstock", "batchqty", "batchquantity"};
constexpr Words pSerials{"serial", "serialno", "serialnumber", "serialnumbers", "imei", "imeino", "imeinumber",
                         "imeinumbers", "serialimei"};
constexpr Words pVariantOf{"variantof", "parentproduct", "parent", "mainproduct", "parentitem", "style"};
// Composition does not make the spellings with and without the nukta equal, so both are listed.
constexpr Words pSize{"size", "साइज़", "साइज"};
constexpr Words pColour{"colour", "color", "shade", "रंग"};

// The keys are also the strings checkProductRow looks cells up by, so a key must change in both
// places. Keep the array size equal to the number of rows: a size too large compiles and leaves
// entries with an empty key.
constexpr std::array<ImportField, 27> productFields{{
    {"name", pName, true},
    {"unit", pUnit, false},
    {"sale_price", pSalePrice, false},
    {"with_tax", pWithTax, false},
    {"gst", pGst, false},
    {"hsn", pHsn, false},
    {"barcode", pBarcode, false},
    {"category", pCategory, false},
    {"brand", pBrand, false},
    {"mrp", pMrp, false},
    {"purchase_price", pPurchasePrice, false},
    {"stock", pStock, false},
    {"low_stock", pLowStock, false},
    {"description", pDescription, false},
    {"base_unit", pBaseUnit, false},
    {"secondary_unit", pSecondaryUnit, false},
    {"secondary_rate", pSecondaryRate, false},
    {"granular_unit", pGranularUnit, false},
    {"granular_rate", pGranularRate, false},
    {"batch", pBatch, false},
    {"expiry", pExpiry, false},
    {"batch_mrp", pBatchMrp, false},
    {"batch_stock", pBatchStock, false},
    {"serials", pSerials, false},
    {"variant_of", pVariantOf, false},
    {"size", pSize, false},
    {"colour", pColour, false},
}};

// Party header words.
constexpr Words qName{"name", "partyname", "customername", "suppliername", "customer", "supplier", "party",
                      "नाम", "ग्राहक"};
constexpr Words qType{"type", "partytype", "customerorsupplier", "प्रकार"};
constexpr Words qPhone{"phone", "mobile", "mobileno", "phoneno", "phonenumber", "mobilenumber", "contact",
                       "contactno", "मोबाइल", "फोन"};
constexpr Words qGstin{"gstin", "gstno", "gstnumber", "gstinuin"};
constexpr Words qState{"state", "stateofsupply", "राज्य"};
constexpr Words qAddress{"address", "billingaddress", "billaddress", "पता", "बिलिंगपता"};
constexpr Words qShippingAddress{"shippingaddress", "deliveryaddress", "shipto", "डिलीवरीपता", "शिपिंगपता"};
constexpr Words qGstAddress{"gstaddress", "gstregisteredaddress", "registeredaddress", "addressasongst", "जीएसटीपता"};
constexpr Words qPincode{"pincode", "pin", "zip", "postalcode"};
constexpr Words qCategory{"category", "group", "partygroup", "श्रेणी"};
// "You'll Get" arrives here as `youllget`, its apostrophe and space removed. A plain balance
// column maps to this field, not to you_give.
constexpr Words qYouGet{"youllget", "youget", "receivable", "toreceive", "openingbalance", "balance",
                        "लेनाहै", "मिलेगा"};
constexpr Words qYouGive{"youllgive", "yougive", "payable", "topay", "देनाहै", "देनाहोगा"};
// `creditlimitrs` catches "credit_limit_rs": the underscore is a word character, so no boundary
// precedes "rs" and it stays in the word.
constexpr Words qCreditLimit{"creditlimit", "limit", "creditlimitrs", "उधारसीमा", "क्रेडिटलिमिट"};

constexpr std::array<ImportField, 13> partyFields{{
    {"name", qName, true},
    {"type", qType, false},
    {"phone", qPhone, false},
    {"gstin", qGstin, false},
    {"state", qState, false},
    {"address", qAddress, false},
    {"shipping_address", qShippingAddress, false},
    {"gst_address", qGstAddress, false},
    {"pincode", qPincode, false},
    {"category", qCategory, false},
    {"you_get", qYouGet, false},
    {"you_give", qYouGive, false},
    {"credit_limit", qCreditLimit, false},
}};

}  // namespace

// The span points at static storage and stays valid for the whole run. A kind other than products
// gets the party table.
std::span<const ImportField> ImportFields::of(ImportKind kind) {
  if (kind == ImportKind::products) return productFields;
  return partyFields;
}

}  // namespace tamvio::domain::import
