/*
 * Both listings share one join and one ordering, run on the data module's shared query, and are
 * read row by row into UnitListing values.
 */
#include "CommandLineStatements.h"

namespace metrivo::db {

namespace {

constexpr const char *kUnitsWithCategory =
    "select DW.DWID, DW.DWMC, DW.SSLBID, LB.LBMC from DW, LB where LB.LBID = DW.SSLBID";
constexpr const char *kListingOrder = " order by LB.LBID, DW.DWID";

std::vector<UnitListing> ReadListings(TQuery &q) {
    std::vector<UnitListing> rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows.push_back(
            {q.FieldAsInteger(0), q.FieldAsString(1), q.FieldAsInteger(2), q.FieldAsString(3)});
    // Closing the query frees the shared query for the next caller.
    q.Close();
    return rows;
}

} // namespace

std::vector<UnitListing> SelectAllUnits(TDMMain &dm) {
    TQuery &q = dm.SharedQuery;
    q.SetSql(std::string(kUnitsWithCategory) + kListingOrder);
    return ReadListings(q);
}

std::vector<UnitListing> SearchUnitsLike(TDMMain &dm, const std::string &pattern) {
    TQuery &q = dm.SharedQuery;
    // The name filter goes between the join and the ordering, so it joins the join condition with
    // "and".
    q.SetSql(std::string(kUnitsWithCategory) + " and DW.DWMC like ?" + kListingOrder);
    q.Bind(pattern);
    return ReadListings(q);
}

} // namespace metrivo::db
