<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh">
<context>
    <name>CompareWindow</name>
    <message>
        <source>比較 - %1, %2</source>
        <translation>比較 - %1, %2</translation>
    </message>
    <message>
        <source>比較中: %1 與 %2</source>
        <translation>比較中: %1 與 %2</translation>
    </message>
    <message>
        <source>A: %1
B: %2</source>
        <translation>A: %1
B: %2</translation>
    </message>
    <message>
        <source>無法讀取 A: %1</source>
        <translation>無法讀取 A: %1</translation>
    </message>
    <message>
        <source>無法讀取 B: %1</source>
        <translation>無法讀取 B: %1</translation>
    </message>
    <message>
        <source>兩個 MRP 檔案的欄位與檔案都相同</source>
        <translation>兩個 MRP 檔案的欄位與檔案都相同</translation>
    </message>
    <message>
        <source>%1 處不同</source>
        <translation>%1 處不同</translation>
    </message>
    <message>
        <source>(未儲存的修改不在其中: 比較的是磁碟上的檔案)</source>
        <translation>(未儲存的修改不在其中: 比較的是磁碟上的檔案)</translation>
    </message>
</context>
<context>
    <name>EntryModel</name>
    <message>
        <source>gzip 資料後有多餘位元組</source>
        <translation>gzip 資料後有多餘位元組</translation>
    </message>
    <message>
        <source>gzip 資料不完整</source>
        <translation>gzip 資料不完整</translation>
    </message>
    <message>
        <source>gzip 資料損壞 (%1)</source>
        <translation>gzip 資料損壞 (%1)</translation>
    </message>
    <message>
        <source>讀不到資料 (%1)</source>
        <translation>讀不到資料 (%1)</translation>
    </message>
    <message>
        <source>not checked: budget reached</source>
        <translation>未檢查: 已達到解壓上限</translation>
    </message>
    <message>
        <source>gzip</source>
        <translation>gzip</translation>
    </message>
    <message>
        <source>plain</source>
        <translation>未壓縮</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>未檢查</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>檔名</translation>
    </message>
    <message>
        <source>Offset</source>
        <translation>位移</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>長度</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>stored</source>
        <translation>儲存方式</translation>
    </message>
    <message>
        <source>unpacked</source>
        <translation>解壓後長度</translation>
    </message>
</context>
<context>
    <name>FindInEntries</name>
    <message>
        <source>在条目中查找</source>
        <translation>在條目中尋找</translation>
    </message>
    <message>
        <source>查找(&amp;N):</source>
        <translation>尋找(&amp;N):</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>十六进制字节</source>
        <translation>十六進位位元組</translation>
    </message>
    <message>
        <source>文本按 GBK 和 UTF-8 两种字节查找; 十六进制字节如 1F 8B 08</source>
        <translation>文字按 GBK 和 UTF-8 兩種位元組尋找; 十六進位位元組如 1F 8B 08</translation>
    </message>
    <message>
        <source>忽略大小写 (ASCII)</source>
        <translation>忽略大小寫 (ASCII)</translation>
    </message>
    <message>
        <source>查找</source>
        <translation>尋找</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>条目</source>
        <translation>條目</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>名稱</translation>
    </message>
    <message>
        <source>偏移</source>
        <translation>位移</translation>
    </message>
    <message>
        <source>上下文</source>
        <translation>上下文</translation>
    </message>
    <message>
        <source>请输入要查找的文本或字节</source>
        <translation>請輸入要尋找的文字或位元組</translation>
    </message>
    <message>
        <source>十六进制字节只能由 0-9, A-F 和空格组成</source>
        <translation>十六進位位元組只能由 0-9, A-F 和空格組成</translation>
    </message>
    <message>
        <source>十六进制数字的个数必须是偶数</source>
        <translation>十六進位數字的個數必須是偶數</translation>
    </message>
    <message>
        <source>无法查找这段文本</source>
        <translation>無法尋找這段文字</translation>
    </message>
    <message>
        <source>没有可查找的条目</source>
        <translation>沒有可尋找的條目</translation>
    </message>
    <message>
        <source>正在查找...</source>
        <translation>正在尋找...</translation>
    </message>
    <message>
        <source>正在查找... 已找到 %1 处</source>
        <translation>正在尋找... 已找到 %1 處</translation>
    </message>
    <message>
        <source>没有找到 &quot;%1&quot;</source>
        <translation>沒有找到 &quot;%1&quot;</translation>
    </message>
    <message>
        <source>找到 %1 处, 在 %2 个条目中</source>
        <translation>找到 %1 處, 在 %2 個條目中</translation>
    </message>
    <message>
        <source> (只列出前 %1 处)</source>
        <translation> (只列出前 %1 處)</translation>
    </message>
    <message>
        <source>, %1 个条目无法读取</source>
        <translation>, %1 個條目無法讀取</translation>
    </message>
    <message>
        <source>已停止: 找到 %1 处</source>
        <translation>已停止: 找到 %1 處</translation>
    </message>
    <message>
        <source>这个条目已不在软件包中, 请重新查找</source>
        <translation>這個條目已不在套件中, 請重新尋找</translation>
    </message>
    <message>
        <source>这个条目的内容已经改变, 请重新查找</source>
        <translation>這個條目的內容已經改變, 請重新尋找</translation>
    </message>
</context>
<context>
    <name>HexMemo</name>
    <message>
        <source>&amp;Copy</source>
        <translation>複製(&amp;C)</translation>
    </message>
    <message>
        <source>Select &amp;All</source>
        <translation>全選(&amp;A)</translation>
    </message>
</context>
<context>
    <name>MagnifierWindow</name>
    <message>
        <source>放大鏡</source>
        <translation>放大鏡</translation>
    </message>
</context>
<context>
    <name>PicturePanel</name>
    <message>
        <source>沒有圖片可量</source>
        <translation>沒有圖片可量</translation>
    </message>
    <message>
        <source>找不到明確的寬度</source>
        <translation>找不到明確的寬度</translation>
    </message>
    <message>
        <source>沒有圖片</source>
        <translation>沒有圖片</translation>
    </message>
    <message>
        <source>寬度不對: %1</source>
        <translation>寬度不對: %1</translation>
    </message>
    <message>
        <source>圖片太大: %1 x %2</source>
        <translation>圖片太大: %1 x %2</translation>
    </message>
    <message>
        <source>设置宽度:</source>
        <translation>設定寬度:</translation>
    </message>
    <message>
        <source>修改</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>width − 4</source>
        <translation>寬度 − 4</translation>
    </message>
    <message>
        <source>width + 4</source>
        <translation>寬度 + 4</translation>
    </message>
    <message>
        <source>width − 16</source>
        <translation>寬度 − 16</translation>
    </message>
    <message>
        <source>width + 16</source>
        <translation>寬度 + 16</translation>
    </message>
    <message>
        <source>magnifier</source>
        <translation>放大鏡</translation>
    </message>
    <message>
        <source>Find width</source>
        <translation>尋找寬度</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;8 dots</source>
        <translation>點陣圖寬度: 8 點(&amp;8)</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;16 dots</source>
        <translation>點陣圖寬度: 16 點(&amp;1)</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;24 dots</source>
        <translation>點陣圖寬度: 24 點(&amp;2)</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;32 dots</source>
        <translation>點陣圖寬度: 32 點(&amp;3)</translation>
    </message>
    <message>
        <source>Bitmap width: &amp;64 dots</source>
        <translation>點陣圖寬度: 64 點(&amp;6)</translation>
    </message>
    <message>
        <source>Bitmap width: 128 &amp;dots</source>
        <translation>點陣圖寬度: 128 點(&amp;D)</translation>
    </message>
    <message>
        <source>Bitmap width: 256 d&amp;ots</source>
        <translation>點陣圖寬度: 256 點(&amp;O)</translation>
    </message>
    <message>
        <source>Show whole picture</source>
        <translation>顯示整張圖片</translation>
    </message>
    <message>
        <source>Find the width on every click</source>
        <translation>每次點選都尋找寬度</translation>
    </message>
    <message>
        <source>Top bits are red</source>
        <translation>高位為紅色</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>「%1」不是有效的整數值</translation>
    </message>
</context>
<context>
    <name>PictureWindow</name>
    <message>
        <source>整張圖片</source>
        <translation>整張圖片</translation>
    </message>
    <message>
        <source>圖片</source>
        <translation>圖片</translation>
    </message>
    <message>
        <source>Save picture as PNG...</source>
        <translation>圖片另存為 PNG...</translation>
    </message>
    <message>
        <source>複製圖片</source>
        <translation>複製圖片</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>適合視窗</source>
        <translation>適合視窗</translation>
    </message>
    <message>
        <source>格線</source>
        <translation>格線</translation>
    </message>
    <message>
        <source>沒有圖片</source>
        <translation>沒有圖片</translation>
    </message>
    <message>
        <source>寬度 %1: 無法顯示</source>
        <translation>寬度 %1: 無法顯示</translation>
    </message>
    <message>
        <source>x %1, y %2, 位移 $%3, 0x%4, R %5 G %6 B %7</source>
        <translation>x %1, y %2, 位移 $%3, 0x%4, R %5 G %6 B %7</translation>
    </message>
    <message>
        <source>PNG files (*.png)</source>
        <translation>PNG 檔案 (*.png)</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: </source>
        <translation>寫出檔案時, 發生錯誤: </translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>not gzip data</source>
        <translation>不是 gzip 資料</translation>
    </message>
    <message>
        <source>gzip data cut short</source>
        <translation>gzip 資料不完整</translation>
    </message>
    <message>
        <source>read error</source>
        <translation>讀取錯誤</translation>
    </message>
    <message>
        <source>stopped</source>
        <translation>已停止</translation>
    </message>
    <message>
        <source>damaged gzip data (%1)</source>
        <translation>gzip 資料損壞 (%1)</translation>
    </message>
    <message>
        <source>bytes after the gzip stream</source>
        <translation>gzip 資料後有多餘位元組</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>記憶體不足</translation>
    </message>
    <message>
        <source>unexpected end of data</source>
        <translation>資料意外結束</translation>
    </message>
    <message>
        <source>damaged data</source>
        <translation>資料損壞</translation>
    </message>
    <message>
        <source>incorrect header check</source>
        <translation>標頭校驗錯誤</translation>
    </message>
    <message>
        <source>unknown compression method</source>
        <translation>未知的壓縮方法</translation>
    </message>
    <message>
        <source>invalid window size</source>
        <translation>無效的視窗大小</translation>
    </message>
    <message>
        <source>unknown header flags set</source>
        <translation>標頭設定了未知的旗標</translation>
    </message>
    <message>
        <source>header crc mismatch</source>
        <translation>標頭 CRC 不符</translation>
    </message>
    <message>
        <source>invalid block type</source>
        <translation>無效的區塊類型</translation>
    </message>
    <message>
        <source>invalid stored block lengths</source>
        <translation>無效的儲存區塊長度</translation>
    </message>
    <message>
        <source>too many length or distance symbols</source>
        <translation>長度或距離符號過多</translation>
    </message>
    <message>
        <source>invalid code lengths set</source>
        <translation>無效的碼長集合</translation>
    </message>
    <message>
        <source>invalid bit length repeat</source>
        <translation>無效的位長重複</translation>
    </message>
    <message>
        <source>invalid code -- missing end-of-block</source>
        <translation>無效的編碼: 缺少區塊結束符</translation>
    </message>
    <message>
        <source>invalid literal/lengths set</source>
        <translation>無效的字面值/長度集合</translation>
    </message>
    <message>
        <source>invalid distances set</source>
        <translation>無效的距離集合</translation>
    </message>
    <message>
        <source>invalid literal/length code</source>
        <translation>無效的字面值/長度編碼</translation>
    </message>
    <message>
        <source>invalid distance code</source>
        <translation>無效的距離編碼</translation>
    </message>
    <message>
        <source>invalid distance too far back</source>
        <translation>無效的距離: 回溯過遠</translation>
    </message>
    <message>
        <source>incorrect data check</source>
        <translation>資料校驗錯誤</translation>
    </message>
    <message>
        <source>incorrect length check</source>
        <translation>長度校驗錯誤</translation>
    </message>
    <message>
        <source>Operation not permitted</source>
        <translation>不允許的操作</translation>
    </message>
    <message>
        <source>No such file or directory</source>
        <translation>沒有那個檔案或目錄</translation>
    </message>
    <message>
        <source>Input/output error</source>
        <translation>輸入/輸出錯誤</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>無法分配記憶體</translation>
    </message>
    <message>
        <source>Permission denied</source>
        <translation>權限不夠</translation>
    </message>
    <message>
        <source>Device or resource busy</source>
        <translation>裝置或資源忙</translation>
    </message>
    <message>
        <source>File exists</source>
        <translation>檔案已存在</translation>
    </message>
    <message>
        <source>Invalid cross-device link</source>
        <translation>無效的跨裝置連結</translation>
    </message>
    <message>
        <source>Not a directory</source>
        <translation>不是目錄</translation>
    </message>
    <message>
        <source>Is a directory</source>
        <translation>是一個目錄</translation>
    </message>
    <message>
        <source>Invalid argument</source>
        <translation>無效的引數</translation>
    </message>
    <message>
        <source>Too many open files</source>
        <translation>開啟的檔案過多</translation>
    </message>
    <message>
        <source>Text file busy</source>
        <translation>文字檔案忙</translation>
    </message>
    <message>
        <source>File too large</source>
        <translation>檔案過大</translation>
    </message>
    <message>
        <source>No space left on device</source>
        <translation>裝置上沒有空間</translation>
    </message>
    <message>
        <source>Read-only file system</source>
        <translation>只讀檔案系統</translation>
    </message>
    <message>
        <source>File name too long</source>
        <translation>檔名過長</translation>
    </message>
    <message>
        <source>Too many levels of symbolic links</source>
        <translation>符號連結的層數過多</translation>
    </message>
    <message>
        <source>Disk quota exceeded</source>
        <translation>超出磁碟配額</translation>
    </message>
</context>
<context>
    <name>TExtr</name>
    <message>
        <source>请勾选要解出的文件</source>
        <translation>請勾選要解出的檔案</translation>
    </message>
    <message>
        <source>只解压里面的mrp文件</source>
        <translation>只解壓裡面的mrp檔案</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>全選</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>反選</translation>
    </message>
    <message>
        <source>开始解压</source>
        <translation>開始解壓</translation>
    </message>
    <message>
        <source>采用下面的输出目录</source>
        <translation>採用下面的輸出目錄</translation>
    </message>
    <message>
        <source>请选择底下的目录来存放解压缩后的文件</source>
        <translation>請選擇底下的目錄來存放解壓縮後的檔案</translation>
    </message>
    <message>
        <source>解出文件到   </source>
        <translation>解出檔案到   </translation>
    </message>
    <message>
        <source>解出檔案到 </source>
        <translation>解出檔案到 </translation>
    </message>
    <message>
        <source>沒有這個檔案</source>
        <translation>沒有這個檔案</translation>
    </message>
    <message>
        <source>略過: 不是單純的檔名</source>
        <translation>略過: 不是單純的檔名</translation>
    </message>
    <message>
        <source>已有同名的目錄, 無法寫出</source>
        <translation>已有同名的目錄, 無法寫出</translation>
    </message>
    <message>
        <source>無法在目錄中建立檔案: </source>
        <translation>無法在目錄中建立檔案: </translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: </source>
        <translation>寫出檔案時, 發生錯誤: </translation>
    </message>
    <message>
        <source>解壓縮失敗 (%1), 原始資料已寫成 %2</source>
        <translation>解壓縮失敗 (%1), 原始資料已寫成 %2</translation>
    </message>
    <message>
        <source>解壓縮失敗 (%1), 原始資料也無法寫成 %2: %3</source>
        <translation>解壓縮失敗 (%1), 原始資料也無法寫成 %2: %3</translation>
    </message>
    <message>
        <source>已有同名的檔案</source>
        <translation>已有同名的檔案</translation>
    </message>
    <message>
        <source>檔案不完整: 封包只有 %2 位元組中的 %1 位元組</source>
        <translation>檔案不完整: 封包只有 %2 位元組中的 %1 位元組</translation>
    </message>
    <message>
        <source>被第 %1 個同名的檔案取代</source>
        <translation>被第 %1 個同名的檔案取代</translation>
    </message>
    <message>
        <source>無法使用目錄 %1: %2</source>
        <translation>無法使用目錄 %1: %2</translation>
    </message>
    <message>
        <source>無法開啟檔案 %1</source>
        <translation>無法開啟檔案 %1</translation>
    </message>
    <message>
        <source>寫出檔案 %1 時, 發生錯誤: %2, 未寫完的檔案已刪除, 解出停止</source>
        <translation>寫出檔案 %1 時, 發生錯誤: %2, 未寫完的檔案已刪除, 解出停止</translation>
    </message>
    <message>
        <source>解出檔案</source>
        <translation>解出檔案</translation>
    </message>
    <message>
        <source>沒有勾選任何檔案</source>
        <translation>沒有勾選任何檔案</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>寫出 %1 個檔案到 %2</source>
        <translation>寫出 %1 個檔案到 %2</translation>
    </message>
    <message>
        <source>處理 %2 個檔案中的 %1 個之後, 停止</source>
        <translation>處理 %2 個檔案中的 %1 個之後, 停止</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完成</translation>
    </message>
</context>
<context>
    <name>THdrInfo</name>
    <message>
        <source>新mrp文件内容设置</source>
        <translation>新mrp檔案內容設定</translation>
    </message>
    <message>
        <source>内部名称</source>
        <translation>內部名稱</translation>
    </message>
    <message>
        <source>（最多可输入 11 个英文字母）</source>
        <translation>（最多可輸入 11 個英文字母）</translation>
    </message>
    <message>
        <source>软件名称</source>
        <translation>軟體名稱</translation>
    </message>
    <message>
        <source>（最多可输入 23 个字母或数字）</source>
        <translation>（最多可輸入 23 個字母或數字）</translation>
    </message>
    <message>
        <source>内部代码值</source>
        <translation>內部代碼值</translation>
    </message>
    <message>
        <source>（最多可输入 16 个字母或数字）</source>
        <translation>（最多可輸入 16 個字母或數字）</translation>
    </message>
    <message>
        <source>发行者名称（长度限制：39 个字符）</source>
        <translation>發行者名稱（長度限制：39 個字元）</translation>
    </message>
    <message>
        <source>应用程序说明（长度限制：63 个字符）</source>
        <translation>應用程式說明（長度限制：63 個字元）</translation>
    </message>
    <message>
        <source>其他数值（用途不明）</source>
        <translation>其他數值（用途不明）</translation>
    </message>
    <message>
        <source>完成设置</source>
        <translation>完成設定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>全部清空</source>
        <translation>全部清空</translation>
    </message>
    <message>
        <source>这个数值不会写入新mrp文件（从不读取）</source>
        <translation>這個數值不會寫入新mrp檔案（從不讀取）</translation>
    </message>
    <message>
        <source>关闭此窗口。打包时使用框中现有的内容。</source>
        <translation>關閉此視窗。打包時使用框中現有的內容。</translation>
    </message>
    <message>
        <source>关闭此窗口，不撤销输入：打包时仍使用框中现有的内容。</source>
        <translation>關閉此視窗，不復原輸入：打包時仍使用框中現有的內容。</translation>
    </message>
</context>
<context>
    <name>TNewMRP</name>
    <message>
        <source>底下列表为新mrp包内资源</source>
        <translation>底下清單為新mrp包內資源</translation>
    </message>
    <message>
        <source>底下是mrp资源（资料源）</source>
        <translation>底下是mrp資源（資料源）</translation>
    </message>
    <message>
        <source>加入到右侧列表</source>
        <translation>加入到右側清單</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>全選</translation>
    </message>
    <message>
        <source>反选</source>
        <translation>反選</translation>
    </message>
    <message>
        <source>  加入新文件  </source>
        <translation>  加入新檔案  </translation>
    </message>
    <message>
        <source>确定开始打包</source>
        <translation>確定開始打包</translation>
    </message>
    <message>
        <source>返回</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>打开其他mrp文件</source>
        <translation>開啟其他mrp檔案</translation>
    </message>
    <message>
        <source>清空下面列表</source>
        <translation>清空下面清單</translation>
    </message>
    <message>
        <source>删除上面选中的文件</source>
        <translation>刪除上面選取的檔案</translation>
    </message>
    <message>
        <source>编辑档案</source>
        <translation>編輯檔案</translation>
    </message>
    <message>
        <source>打包新mrp文件</source>
        <translation>打包新mrp檔案</translation>
    </message>
    <message>
        <source>打包成新的 MRP 檔案 --&gt; 正在看的來源檔案: </source>
        <translation>打包成新的 MRP 檔案 --&gt; 正在看的來源檔案: </translation>
    </message>
    <message>
        <source>確定要清除底下全部的內容 ?</source>
        <translation>確定要清除底下全部的內容 ?</translation>
    </message>
    <message>
        <source>MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)</source>
        <translation>MRP 檔案 (*.MRP *.mrp);;所有檔案 (*);;文字檔案 (*.txt)</translation>
    </message>
    <message>
        <source>來源檔案最多 %1 個, 無法再開啟其他 MRP 檔案</source>
        <translation>來源檔案最多 %1 個, 無法再開啟其他 MRP 檔案</translation>
    </message>
    <message>
        <source>不是 MRP 檔案, 沒有開啟: </source>
        <translation>不是 MRP 檔案, 沒有開啟: </translation>
    </message>
    <message>
        <source>不是一般檔案, 沒有開啟: </source>
        <translation>不是一般檔案, 沒有開啟: </translation>
    </message>
    <message>
        <source>無法讀取檔案, 沒有開啟: </source>
        <translation>無法讀取檔案, 沒有開啟: </translation>
    </message>
    <message>
        <source>新檔案最多只能放 %1 個項目, 這些項目沒有加入</source>
        <translation>新檔案最多只能放 %1 個項目, 這些項目沒有加入</translation>
    </message>
    <message>
        <source>All files (*);;Txt files (*.txt)</source>
        <translation>所有檔案 (*);;文字檔案 (*.txt)</translation>
    </message>
    <message>
        <source>新檔案最多只能放 %1 個項目, 這個檔案沒有加入</source>
        <translation>新檔案最多只能放 %1 個項目, 這個檔案沒有加入</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>「%1」不是有效的整數值</translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: %1
%2</source>
        <translation>寫出檔案時, 發生錯誤: %1
%2</translation>
    </message>
    <message>
        <source>不是一般檔案 (管道, 裝置或資料夾): </source>
        <translation>不是一般檔案 (管道, 裝置或資料夾): </translation>
    </message>
    <message>
        <source>壓縮檔案時, 發生錯誤: </source>
        <translation>壓縮檔案時, 發生錯誤: </translation>
    </message>
    <message>
        <source>檔案太大, 放不進 MRP 檔案</source>
        <translation>檔案太大, 放不進 MRP 檔案</translation>
    </message>
    <message>
        <source>新檔案會超過 4 GB</source>
        <translation>新檔案會超過 4 GB</translation>
    </message>
    <message>
        <source>來源檔案已改變或已損壞, 資料不足: </source>
        <translation>來源檔案已改變或已損壞, 資料不足: </translation>
    </message>
    <message>
        <source>檔案在打包時改變了: </source>
        <translation>檔案在打包時改變了: </translation>
    </message>
    <message>
        <source>無法讀取檔案: </source>
        <translation>無法讀取檔案: </translation>
    </message>
    <message>
        <source>打包在第 %1 項 (%2) 停止: %3
%4 沒有改變</source>
        <translation>打包在第 %1 項 (%2) 停止: %3
%4 沒有改變</translation>
    </message>
    <message>
        <source>已取消打包, %1 沒有改變</source>
        <translation>已取消打包, %1 沒有改變</translation>
    </message>
    <message>
        <source>%1 已在主窗口中打开, 并有未保存的修改.
仍要替换它吗?</source>
        <translation>%1 已在主視窗中開啟, 並有未儲存的修改.
仍要替換它嗎?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>已寫出 %1
共 %2 個項目</source>
        <translation>已寫出 %1
共 %2 個項目</translation>
    </message>
    <message>
        <source>路徑</source>
        <translation>路徑</translation>
    </message>
    <message>
        <source>項目名稱共需 %1 位元組, 超過名稱區的 %2 位元組</source>
        <translation>項目名稱共需 %1 位元組, 超過名稱區的 %2 位元組</translation>
    </message>
</context>
<context>
    <name>TXMRP</name>
    <message>
        <source>檔名:</source>
        <translation>檔名:</translation>
    </message>
    <message>
        <source>檔名: </source>
        <translation>檔名: </translation>
    </message>
    <message>
        <source> [已修改]</source>
        <translation> [已修改]</translation>
    </message>
    <message>
        <source> (GZip 壓縮檔)</source>
        <translation> (GZip 壓縮檔)</translation>
    </message>
    <message>
        <source>, 解壓縮後長度: 至少 </source>
        <translation>, 解壓縮後長度: 至少 </translation>
    </message>
    <message>
        <source>, 解壓縮後長度: </source>
        <translation>, 解壓縮後長度: </translation>
    </message>
    <message>
        <source>, 解壓縮失敗</source>
        <translation>, 解壓縮失敗</translation>
    </message>
    <message>
        <source>, 只有 </source>
        <translation>, 只有 </translation>
    </message>
    <message>
        <source> 位元組</source>
        <translation> 位元組</translation>
    </message>
    <message>
        <source>, 儲存時壓縮</source>
        <translation>, 儲存時壓縮</translation>
    </message>
    <message>
        <source>, 只顯示前 </source>
        <translation>, 只顯示前 </translation>
    </message>
    <message>
        <source>文件</source>
        <translation>檔案</translation>
    </message>
    <message>
        <source>打开MRP 文件</source>
        <translation>開啟MRP 檔案</translation>
    </message>
    <message>
        <source>最近打开的文件</source>
        <translation>最近開啟的檔案</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>另存为...</source>
        <translation>另存為...</translation>
    </message>
    <message>
        <source>打包新mrp文件</source>
        <translation>打包新mrp檔案</translation>
    </message>
    <message>
        <source>解压mrp文件</source>
        <translation>解壓mrp檔案</translation>
    </message>
    <message>
        <source>校验</source>
        <translation>校驗</translation>
    </message>
    <message>
        <source>比较...</source>
        <translation>比較...</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>結束</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>編輯</translation>
    </message>
    <message>
        <source>用文件替换...</source>
        <translation>用檔案替換...</translation>
    </message>
    <message>
        <source>从PNG替换图片...</source>
        <translation>從PNG替換圖片...</translation>
    </message>
    <message>
        <source>条目另存为...</source>
        <translation>條目另存為...</translation>
    </message>
    <message>
        <source>重命名...</source>
        <translation>重新命名...</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>刪除</translation>
    </message>
    <message>
        <source>添加文件...</source>
        <translation>新增檔案...</translation>
    </message>
    <message>
        <source>在条目中查找...</source>
        <translation>在條目中尋找...</translation>
    </message>
    <message>
        <source>&amp;Automatic works</source>
        <translation>自動處理(&amp;A)</translation>
    </message>
    <message>
        <source>Auto Hex &amp;Dump</source>
        <translation>自動十六進位顯示(&amp;D)</translation>
    </message>
    <message>
        <source>Auto do G&amp;UnZip</source>
        <translation>自動 GUnZip 解壓(&amp;U)</translation>
    </message>
    <message>
        <source>Save picture as PNG...</source>
        <translation>圖片另存為 PNG...</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>選項</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>不是 MRP 檔案: </source>
        <translation>不是 MRP 檔案: </translation>
    </message>
    <message>
        <source>無法開啟檔案: </source>
        <translation>無法開啟檔案: </translation>
    </message>
    <message>
        <source>已撤销: %1</source>
        <translation>已復原: %1</translation>
    </message>
    <message>
        <source>已重做: %1</source>
        <translation>已重做: %1</translation>
    </message>
    <message>
        <source>替换 %1</source>
        <translation>替換 %1</translation>
    </message>
    <message>
        <source>已替換: </source>
        <translation>已替換: </translation>
    </message>
    <message>
        <source>寫出檔案時, 發生錯誤: </source>
        <translation>寫出檔案時, 發生錯誤: </translation>
    </message>
    <message>
        <source>已另存: %1 (%2 位元組)</source>
        <translation>已另存: %1 (%2 位元組)</translation>
    </message>
    <message>
        <source>檔名不可空白</source>
        <translation>檔名不可空白</translation>
    </message>
    <message>
        <source>檔名含有 GBK 無法表示的字元: </source>
        <translation>檔名含有 GBK 無法表示的字元: </translation>
    </message>
    <message>
        <source>檔名太長: 最多 %1 位元組</source>
        <translation>檔名太長: 最多 %1 位元組</translation>
    </message>
    <message>
        <source>檔名沒有改變</source>
        <translation>檔名沒有改變</translation>
    </message>
    <message>
        <source>重命名 %1</source>
        <translation>重新命名 %1</translation>
    </message>
    <message>
        <source>已改名: </source>
        <translation>已改名: </translation>
    </message>
    <message>
        <source>删除 %1</source>
        <translation>刪除 %1</translation>
    </message>
    <message>
        <source>删除 %1 个文件</source>
        <translation>刪除 %1 個檔案</translation>
    </message>
    <message>
        <source>已刪除 %1 個檔案</source>
        <translation>已刪除 %1 個檔案</translation>
    </message>
    <message>
        <source>已加入 %1 個檔案</source>
        <translation>已加入 %1 個檔案</translation>
    </message>
    <message>
        <source>添加 %1</source>
        <translation>新增 %1</translation>
    </message>
    <message>
        <source>添加 %1 个文件</source>
        <translation>新增 %1 個檔案</translation>
    </message>
    <message>
        <source>無法加入: </source>
        <translation>無法加入: </translation>
    </message>
    <message>
        <source>無法讀取圖片: </source>
        <translation>無法讀取圖片: </translation>
    </message>
    <message>
        <source>無法讀取圖片資料: </source>
        <translation>無法讀取圖片資料: </translation>
    </message>
    <message>
        <source>圖片大小不符: 需要 %1 x %2, PNG 為 %3 x %4</source>
        <translation>圖片大小不符: 需要 %1 x %2, PNG 為 %3 x %4</translation>
    </message>
    <message>
        <source>替换图片 %1</source>
        <translation>替換圖片 %1</translation>
    </message>
    <message>
        <source>已替換圖片: </source>
        <translation>已替換圖片: </translation>
    </message>
    <message>
        <source>编辑文本 %1</source>
        <translation>編輯文字 %1</translation>
    </message>
    <message>
        <source>已应用文本修改: %1</source>
        <translation>已套用文字修改: %1</translation>
    </message>
    <message>
        <source>開啟後, %1 在磁碟上已被改寫, 不能儲存: 請重新開啟它</source>
        <translation>開啟後, %1 在磁碟上已被改寫, 不能儲存: 請重新開啟它</translation>
    </message>
    <message>
        <source>已儲存, 但無法再讀取: </source>
        <translation>已儲存, 但無法再讀取: </translation>
    </message>
    <message>
        <source>已儲存: %1 (%2 個檔案, %3 位元組)</source>
        <translation>已儲存: %1 (%2 個檔案, %3 位元組)</translation>
    </message>
    <message>
        <source>清除列表</source>
        <translation>清除清單</translation>
    </message>
    <message>
        <source>MRP files (*.MRP *.mrp);;All files (*);;Txt files (*.txt)</source>
        <translation>MRP 檔案 (*.MRP *.mrp);;所有檔案 (*);;文字檔案 (*.txt)</translation>
    </message>
    <message>
        <source>索引截斷於 %1 個檔案</source>
        <translation>索引截斷於 %1 個檔案</translation>
    </message>
    <message>
        <source>名稱區已滿, 索引截斷於 %1 個檔案</source>
        <translation>名稱區已滿, 索引截斷於 %1 個檔案</translation>
    </message>
    <message>
        <source>檔案只有 %1 位元組</source>
        <translation>檔案只有 %1 位元組</translation>
    </message>
    <message>
        <source> --&gt; 解析檔案: </source>
        <translation> --&gt; 解析檔案: </translation>
    </message>
    <message>
        <source>正在保存 %1</source>
        <translation>正在儲存 %1</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>已取消保存, %1 没有改变</source>
        <translation>已取消儲存, %1 沒有改變</translation>
    </message>
    <message>
        <source>%1 在打开之后已在磁盘上被更改.
用你的版本覆盖它吗?</source>
        <translation>%1 在開啟之後已在磁碟上被更改.
用你的版本覆寫它嗎?</translation>
    </message>
    <message>
        <source>覆盖</source>
        <translation>覆寫</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>檔案已修改, 是否儲存變更?</source>
        <translation>檔案已修改, 是否儲存變更?</translation>
    </message>
    <message>
        <source>儲存</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>不儲存</source>
        <translation>不儲存</translation>
    </message>
    <message>
        <source>沒有開啟的 MRP 檔案</source>
        <translation>沒有開啟的 MRP 檔案</translation>
    </message>
    <message>
        <source>與哪個 MRP 檔案比較?</source>
        <translation>與哪個 MRP 檔案比較?</translation>
    </message>
    <message>
        <source>MRP files (*.MRP *.mrp);;All files (*)</source>
        <translation>MRP 檔案 (*.MRP *.mrp);;所有檔案 (*)</translation>
    </message>
    <message>
        <source>這個檔案已經修改或刪除</source>
        <translation>這個檔案已經修改或刪除</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>復原</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>請先選擇檔案</source>
        <translation>請先選擇檔案</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有檔案 (*)</translation>
    </message>
    <message>
        <source>新檔名:</source>
        <translation>新檔名:</translation>
    </message>
    <message>
        <source>不是圖片: </source>
        <translation>不是圖片: </translation>
    </message>
    <message>
        <source>PNG files (*.png);;All files (*)</source>
        <translation>PNG 檔案 (*.png);;所有檔案 (*)</translation>
    </message>
    <message>
        <source>沒有圖片</source>
        <translation>沒有圖片</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>gzip extract !</source>
        <translation>gzip 解壓 !</translation>
    </message>
    <message>
        <source>篩選檔名</source>
        <translation>篩選檔名</translation>
    </message>
    <message>
        <source>%1 在磁盘上已更改, 已重新载入</source>
        <translation>%1 在磁碟上已更改, 已重新載入</translation>
    </message>
    <message>
        <source>%1 在磁盘上已被更改.
重新载入它, 会放弃你未保存的修改.</source>
        <translation>%1 在磁碟上已被更改.
重新載入它, 會放棄你未儲存的修改.</translation>
    </message>
    <message>
        <source>重新载入</source>
        <translation>重新載入</translation>
    </message>
    <message>
        <source>保留我的修改</source>
        <translation>保留我的修改</translation>
    </message>
    <message>
        <source>已保留你的修改; %1 在磁盘上已更改</source>
        <translation>已保留你的修改; %1 在磁碟上已更改</translation>
    </message>
    <message>
        <source>%1 已从磁盘上删除; 窗口仍显示载入时的内容, 可以另存为新文件</source>
        <translation>%1 已從磁碟上刪除; 視窗仍顯示載入時的內容, 可以另存為新檔案</translation>
    </message>
    <message>
        <source>file size: %1 bytes</source>
        <translation>檔案大小: %1 位元組</translation>
    </message>
    <message>
        <source>header size: %1 bytes</source>
        <translation>標頭大小: %1 位元組</translation>
    </message>
    <message>
        <source>content: %1 files</source>
        <translation>內容: %1 個檔案</translation>
    </message>
    <message>
        <source>info. offset: %1</source>
        <translation>資訊位移: %1</translation>
    </message>
    <message>
        <source>只复制了所选 %1 行中的前 %2 行 (复制最多 %3 MiB); 整个条目: %4</source>
        <translation>只複製了所選 %1 行中的前 %2 行 (複製最多 %3 MiB); 整個條目: %4</translation>
    </message>
</context>
<context>
    <name>TextPanel</name>
    <message>
        <source>十六进制</source>
        <translation>十六進位</translation>
    </message>
    <message>
        <source>文本</source>
        <translation>文字</translation>
    </message>
    <message>
        <source>编码:</source>
        <translation>編碼:</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>編輯</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>套用</translation>
    </message>
    <message>
        <source>文本视图只显示前 %1 字节, 共至少 %2 字节</source>
        <translation>文字檢視只顯示前 %1 位元組, 共至少 %2 位元組</translation>
    </message>
    <message>
        <source>文本视图只显示前 %1 字节, 共 %2 字节</source>
        <translation>文字檢視只顯示前 %1 位元組, 共 %2 位元組</translation>
    </message>
    <message>
        <source>GZip 压缩的数据: 解压缩后才能编辑</source>
        <translation>GZip 壓縮的資料: 解壓縮後才能編輯</translation>
    </message>
    <message>
        <source>解压缩失败, 显示的是存储的字节: 不能编辑</source>
        <translation>解壓縮失敗, 顯示的是儲存的位元組: 不能編輯</translation>
    </message>
    <message>
        <source>文件在这个条目中间结束: 不能编辑</source>
        <translation>檔案在這個條目中間結束: 不能編輯</translation>
    </message>
    <message>
        <source>%1 个字节无法用 %2 解码</source>
        <translation>%1 個位元組無法用 %2 解碼</translation>
    </message>
    <message>
        <source>%1 的文本修改还没有应用.
放弃这些修改吗?</source>
        <translation>%1 的文字修改還沒有套用.
放棄這些修改嗎?</translation>
    </message>
    <message>
        <source>放弃修改</source>
        <translation>放棄修改</translation>
    </message>
    <message>
        <source>继续编辑</source>
        <translation>繼續編輯</translation>
    </message>
    <message>
        <source>无法用 %1 编码写入字符 &quot;%2&quot; (U+%3), 第 %4 行第 %5 列: 没有应用任何修改</source>
        <translation>無法用 %1 編碼寫入字元 &quot;%2&quot; (U+%3), 第 %4 行第 %5 列: 沒有套用任何修改</translation>
    </message>
    <message>
        <source>文本没有改变, 没有应用任何修改</source>
        <translation>文字沒有改變, 沒有套用任何修改</translation>
    </message>
</context>
<context>
    <name>VerifyWindow</name>
    <message>
        <source>錯誤</source>
        <translation>錯誤</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>等級</source>
        <translation>等級</translation>
    </message>
    <message>
        <source>檔案</source>
        <translation>檔案</translation>
    </message>
    <message>
        <source>說明</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>校驗 - %1</source>
        <translation>校驗 - %1</translation>
    </message>
    <message>
        <source>校驗中: %1</source>
        <translation>校驗中: %1</translation>
    </message>
    <message>
        <source>%1: %2 個檔案, 沒有發現問題</source>
        <translation>%1: %2 個檔案, 沒有發現問題</translation>
    </message>
    <message>
        <source>%1: %2 個檔案, %3 個錯誤, %4 個警告, %5 個提示</source>
        <translation>%1: %2 個檔案, %3 個錯誤, %4 個警告, %5 個提示</translation>
    </message>
    <message>
        <source>(未儲存的修改不在其中: 校驗的是磁碟上的檔案)</source>
        <translation>(未儲存的修改不在其中: 校驗的是磁碟上的檔案)</translation>
    </message>
</context>
<context>
    <name>pakscope::TDebugSu</name>
    <message>
        <source>除錯視窗</source>
        <translation>除錯視窗</translation>
    </message>
</context>
</TS>
