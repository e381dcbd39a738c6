/*
 * Holds the three-letter nation codes in alphabetical order, each at a fixed index.
 */
#include "frontend/nation_codes.h"

// Indexes count from zero, twelve codes to a full row: AFG is 0, BAN 12 and BRA 24. A code put in
// the middle moves those behind it up by one, which matters wherever an index is kept instead of
// the code. The list and kNationCodeCount must change together: too many strings do not compile,
// while too few leave null pointers at the end for a loop over the whole count to meet.
const char16_t* const kNationCodes[kNationCodeCount] = {
    u"AFG", u"ALB", u"ALG", u"AND", u"ANG", u"ANT", u"ARG", u"ARM", u"AUS", u"AUT", u"AZE", u"BAH",
    u"BAN", u"BAR", u"BDI", u"BEL", u"BEN", u"BHU", u"BIH", u"BIZ", u"BKF", u"BLR", u"BOL", u"BOT",
    u"BRA", u"BRN", u"BRU", u"BUL", u"CAF", u"CAM", u"CAN", u"CGO", u"CHA", u"CHI", u"CHN", u"CIV",
    u"CMR", u"COD", u"COL", u"COM", u"CPV", u"CRC", u"CRO", u"CUB", u"CYP", u"CZE", u"DEN", u"DJI",
    u"DMA", u"DOM", u"ECU", u"EGY", u"ERI", u"ESA", u"ESP", u"EST", u"ETH", u"FIJ", u"FIN", u"FRA",
    u"FSM", u"GAB", u"GAM", u"GBR", u"GBS", u"GEO", u"GEQ", u"GER", u"GHA", u"GRE", u"GRN", u"GUA",
    u"GUI", u"GUY", u"HAI", u"HON", u"HUN", u"INA", u"IND", u"IRL", u"IRN", u"IRQ", u"ISL", u"ISR",
    u"ITA", u"JAM", u"JOR", u"JPN", u"KAZ", u"KEN", u"KGZ", u"KIR", u"KOR", u"KOS", u"KSA", u"KUW",
    u"LAO", u"LAT", u"LBA", u"LBR", u"LCA", u"LES", u"LIB", u"LIE", u"LTU", u"LUX", u"MAD", u"MAR",
    u"MAS", u"MAW", u"MDA", u"MDV", u"MEX", u"MGL", u"MKD", u"MLI", u"MLT", u"MNE", u"MON", u"MOZ",
    u"MRI", u"MSH", u"MTN", u"MYA", u"NAM", u"NCA", u"NED", u"NEP", u"NGR", u"NIG", u"NOR", u"NRU",
    u"NZL", u"OMA", u"PAK", u"PAN", u"PAR", u"PER", u"PHI", u"PLE", u"PLW", u"PNG", u"POL", u"POR",
    u"PRK", u"QAT", u"ROU", u"RSA", u"RUS", u"RWA", u"SAM", u"SEN", u"SEY", u"SIN", u"SKN", u"SLE",
    u"SLO", u"SMR", u"SOL", u"SOM", u"SRB", u"SRI", u"SSD", u"STP", u"SUD", u"SUI", u"SUR", u"SVK",
    u"SWE", u"SWZ", u"SYR", u"TAN", u"THA", u"TJK", u"TKM", u"TLS", u"TOG", u"TON", u"TPE", u"TRI",
    u"TUN", u"TUR", u"TUV", u"UAE", u"UGA", u"UKR", u"URU", u"USA", u"UZB", u"VAN", u"VEN", u"VIE",
    u"VIN", u"YEM", u"ZAM", u"ZIM",
};
