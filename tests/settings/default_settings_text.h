#pragma once

// The settings file written with every field at its default, byte for byte (no final line break).
inline constexpr const char *kDefaultSettingsText = R"({
    "version": 1,
    "profilePath": "",
    "profile": "H-Chondrite",
    "databasePath": "",
    "databaseType": "NobleGases",
    "tableUnits": "ccSTP/g/Ma",
    "tableScaling": 9,
    "isotopeA": "22Ne",
    "flagRatiometric": false,
    "isotopeB": "21Ne",
    "applyCorrectionFactor": false,
    "correctionFactor": 0.978,
    "myProductionRate_value": 2,
    "myProductionRate_scaling": -9,
    "myProductionRate_units": "ccSTP/g/Ma",
    "filter_minimumRadius": null,
    "filter_maximumRadius": null,
    "filter_maximumPercent": null,
    "myColormap": "viridis",
    "invertColormap": false
})";
