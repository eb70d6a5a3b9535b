// make_legacy_shop: writes the demo shop of demo/shop.sql as a folder of
// Paradox and dBase tables, the data of the LEGACY alias:
//
//   CUSTOMER.DB/.MB  Paradox 7, key CustNo, a memo in the .MB file
//   ORDERS.DB        Paradox 7, key OrderNo, timestamp, time, money
//   PARTS.DBF/.DBT   dBase III+ with a memo file and one deleted record
//   ITEMS.DBF        dBase III
//
//   make_legacy_shop FOLDER
//
// The same data always gives the same bytes: no clock, no build path.

#include "demo/legacy/DbaseTableWriter.h"
#include "demo/legacy/ParadoxTableWriter.h"

#include <exception>
#include <filesystem>
#include <iostream>

namespace tabscribe::demo {

namespace {

namespace fs = std::filesystem;

// Handed to both dBase tables below; reading the clock here instead would make two runs write
// different bytes.
constexpr TDbaseDate kDbaseLastUpdate{1995, 6, 30};

// The lengths are bytes in the record, 138 in all. The memo field is what makes the writer create
// CUSTOMER.MB beside the table. Each setter finds its field by name and checks the type, so a name
// or type that does not match this list throws.
void WriteCustomers(const fs::path& folder)
{
    TParadoxTableWriter table(folder / "CUSTOMER.DB",
                              {{"CustNo", pxfLong, 4, 0},
                               {"Name", pxfAlpha, 40, 0},
                               {"City", pxfAlpha, 30, 0},
                               {"Country", pxfAlpha, 2, 0},
                               {"Phone", pxfAlpha, 20, 0},
                               {"Active", pxfLogical, 1, 0},
                               {"Since", pxfDate, 4, 0},
                               {"CreditLimit", pxfBCD, 17, 2},
                               {"Notes", pxfMemoBLOb, 20, 0}},
                              1);
    // The setters return the record so that calls chain; nothing reaches the table before Append.
    auto c1 = table.NewRecord();
    c1.Long("CustNo", 1).Alpha("Name", "Kauai Dive Shoppe").Alpha("City", "Kapaa Kauai").Alpha("Country", "US");
    c1.Alpha("Phone", "808-555-0269").Logical("Active", true).Date("Since", 1988, 4, 14);
    c1.Bcd("CreditLimit", "5000.00").Memo("Notes", "Pays on time.");
    table.Append(c1);

    // Notes is left out, so it reads as NULL, while Active is a stored false.
    auto c2 = table.NewRecord();
    c2.Long("CustNo", 2).Alpha("Name", "Unisco").Alpha("City", "Freeport").Alpha("Country", "BS");
    c2.Alpha("Phone", "809-555-3915").Logical("Active", false).Date("Since", 1989, 2, 1).Bcd("CreditLimit", "1250.50");
    table.Append(c2);

    // No CreditLimit here, and the memo holds a CR LF pair, so its value spans two lines.
    auto c3 = table.NewRecord();
    c3.Long("CustNo", 3).Alpha("Name", "O'Brien's Sight Diving").Alpha("City", "Cork").Alpha("Country", "IE");
    c3.Alpha("Phone", "353-21-555-0199").Logical("Active", true).Date("Since", 1991, 11, 30);
    c3.Memo("Notes", "Asks for invoices by post.\r\nSecond line of the note.");
    table.Append(c3);

    // Phone, Active and Since stay NULL. The name is 13 bytes in UTF-8 and 11 in code page 1252.
    // "Short note" is ten bytes, exactly the leader of a 20-byte memo field.
    auto c4 = table.NewRecord();
    c4.Long("CustNo", 4).Alpha("Name", "Café Müller").Alpha("City", "Köln").Alpha("Country", "DE");
    c4.Bcd("CreditLimit", "0.05").Memo("Notes", "Short note");
    table.Append(c4);
    // Leaving this to the destructor would close the table but not clear the run-time header
    // fields, and the bytes would change from run to run.
    table.Close();
}

// Orders refer to customers 1 to 3, so customer 4 has none. With no memo field, no .MB file is
// made.
void WriteOrders(const fs::path& folder)
{
    TParadoxTableWriter table(folder / "ORDERS.DB",
                              {{"OrderNo", pxfLong, 4, 0},
                               {"CustNo", pxfLong, 4, 0},
                               {"SaleDate", pxfTimestamp, 8, 0},
                               {"ShipTime", pxfTime, 4, 0},
                               {"Total", pxfCurrency, 8, 0},
                               {"Paid", pxfLogical, 1, 0},
                               {"Items", pxfShort, 2, 0}},
                              1);
    auto o1 = table.NewRecord();
    o1.Long("OrderNo", 1003).Long("CustNo", 1).Timestamp("SaleDate", 1988, 4, 12, 14, 30, 0);
    o1.Time("ShipTime", 9, 5, 0).Number("Total", 1250.00).Logical("Paid", true).Short("Items", 2);
    table.Append(o1);

    // ShipTime is not set: this order has a NULL time.
    auto o2 = table.NewRecord();
    o2.Long("OrderNo", 1004).Long("CustNo", 2).Timestamp("SaleDate", 1988, 4, 17, 9, 15, 30);
    o2.Number("Total", 7885.25).Logical("Paid", false).Short("Items", 1);
    table.Append(o2);

    // The timestamp falls exactly on midnight, and Paid is left NULL, which is distinct from the
    // false of order 1004.
    auto o3 = table.NewRecord();
    o3.Long("OrderNo", 1005).Long("CustNo", 3).Timestamp("SaleDate", 1988, 4, 20, 0, 0, 0);
    o3.Time("ShipTime", 17, 45, 10).Number("Total", 4807.00).Short("Items", 1);
    table.Append(o3);
    table.Close();
}

// Values are passed as texts in the order of the field list, one for each field, so a change to
// the list means changing each row too.
void WriteParts(const fs::path& folder)
{
    TDbaseTableWriter table({{"PARTNO", 'C', 12, 0},
                             {"DESCRIPT", 'C', 30, 0},
                             {"LISTPRICE", 'N', 10, 2},
                             {"WEIGHT_KG", 'N', 8, 3},
                             {"ON_HAND", 'N', 5, 0},
                             {"DISCONT", 'L', 1, 0},
                             {"ADDED", 'D', 8, 0},
                             {"NOTES", 'M', 10, 0}},
                            kDbaseLastUpdate);
    // D fields take year, month and day without separators: 19870312 is 12 March 1987.
    table.Add({{"900", "Dive kayak", "1356.75", "22.500", "4", "F", "19870312", "Two-seat kayak.\r\nRed or yellow."}});
    table.Add({{"912", "Underwater diver vehicle", "504.00", "12.250", "11", "F", "19880101", ""}});
    // ADDED is empty here, whereas the stock of 0 is a real number; the next row leaves the stock
    // itself empty.
    table.Add({{"1313", "Regulator System", "250.00", "1.400", "0", "T", "", "Sold out; see 1314."}});
    table.Add({{"1314", "Second Stage Regulator", "365.00", "0.950", "", "", "19900215", ""}});
    // The trailing true marks the record as deleted. No row of ITEMS names part 1320, so leaving
    // it out breaks no reference.
    table.Add({{"1320", "Withdrawn wet suit", "99.00", "2.000", "1", "T", "19860501", "Deleted: not exported."}, true});
    // The path is first given here, so no row can reach the file before this call.
    table.Write(folder / "PARTS.DBF");
}

// ORDERNO refers to ORDERS and PARTNO to PARTS. The number of rows for an order agrees with its
// Items value there: two for 1003, one each for 1004 and 1005.
void WriteItems(const fs::path& folder)
{
    // An N length counts the decimal point: 12.500 fills the six characters of DISCOUNT
    // completely.
    TDbaseTableWriter table({{"ORDERNO", 'N', 6, 0},
                             {"ITEMNO", 'N', 3, 0},
                             {"PARTNO", 'C', 12, 0},
                             {"QTY", 'N', 5, 0},
                             {"DISCOUNT", 'N', 6, 3}},
                            kDbaseLastUpdate);
    table.Add({{"1003", "1", "1313", "5", "0.000"}});
    table.Add({{"1003", "2", "900", "1", "12.500"}});
    // An empty discount, as opposed to the explicit 0.000 of the first row.
    table.Add({{"1004", "1", "912", "2", ""}});
    table.Add({{"1005", "1", "1314", "3", "0.001"}});
    table.Write(folder / "ITEMS.DBF");
}

} // namespace

} // namespace tabscribe::demo

// Exit codes: 0 when the four tables are written, 1 when an exception stopped the work, 2 for a
// wrong number of arguments.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_legacy_shop FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        // Makes missing parent folders too, and accepts a folder that already exists.
        std::filesystem::create_directories(folder);
        // The four calls share no state. If one throws, the tables written before it stay in the
        // folder.
        tabscribe::demo::WriteCustomers(folder);
        tabscribe::demo::WriteOrders(folder);
        tabscribe::demo::WriteParts(folder);
        tabscribe::demo::WriteItems(folder);
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "make_legacy_shop: " << error.what() << "\n";
        return 1;
    }
}
