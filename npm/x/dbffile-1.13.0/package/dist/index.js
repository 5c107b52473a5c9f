"use strict";
Object.defineProperty(exports, "__esModule", { value: true });
exports.DELETED = exports.default = exports.DBFFile = void 0;
var dbf_file_1 = require("./dbf-file");
Object.defineProperty(exports, "DBFFile", { enumerable: true, get: function () { return dbf_file_1.DBFFile; } });
Object.defineProperty(exports, "default", { enumerable: true, get: function () { return dbf_file_1.DBFFile; } });
Object.defineProperty(exports, "DELETED", { enumerable: true, get: function () { return dbf_file_1.DELETED; } });
//# sourceMappingURL=index.js.map