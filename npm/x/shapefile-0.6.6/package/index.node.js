'use strict';

var TextDecoder = require("text-encoding").TextDecoder;
